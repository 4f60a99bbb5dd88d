/*
 * Maps each message code to the record type behind its untyped payload and registers one freeing
 * function with TMsgCon for all seven codes.
 */
#include "CentralUnitDeletersU.h"

#include "CentralUnitTypesU.h"
#include "TMsgConU.h"

#include <mutex>

void FreeCentralUnitRecord(int code, std::uintptr_t data)
{
    if (data == 0)
        return;
    // The code alone decides the type deleted, so it must be the one the record was sent with.
    // Request and report codes share a type; an unknown code frees nothing.
    switch (code) {
    case cucode::Ack: delete reinterpret_cast<tagAckCode*>(data); break;
    case cucode::VoteKey: delete reinterpret_cast<tagVoteKeyRec*>(data); break;
    case cucode::UnitReport: delete reinterpret_cast<tagUnitReportRec*>(data); break;
    case cucode::MicModeRequest:
    case cucode::MicModeReport: delete reinterpret_cast<tagMicModeRec*>(data); break;
    case cucode::VolumeRequest:
    case cucode::VolumeReport: delete reinterpret_cast<tagVolumeRec*>(data); break;
    default: break;
    }
}

void RegisterCentralUnitDeleters()
{
    static std::once_flag once;
    // Repeated or concurrent calls register only once.
    std::call_once(once, [] {
        for (int code : {int(cucode::Ack), int(cucode::VoteKey), int(cucode::UnitReport), int(cucode::MicModeRequest),
                         int(cucode::MicModeReport), int(cucode::VolumeRequest), int(cucode::VolumeReport)})
            TMsgCon::SetPayloadDeleter(code, &FreeCentralUnitRecord);
    });
}
