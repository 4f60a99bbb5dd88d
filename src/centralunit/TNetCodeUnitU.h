#pragma once
// An empty codec kept for the network link the program never built; one
// instance exists and nothing reads it.
class TNetCodeUnit {
public:
    TNetCodeUnit() = default;
};
