#pragma once
// Worker handlers of the sign-in control window's own requests: the
// controlled sign-in command to the central unit (a unit outside 1..4095 is
// refused, never cut to another unit's 12 bits) and the projection codes,
// forwarded to the projection output window.
void RegisterSignControlHandlers();
