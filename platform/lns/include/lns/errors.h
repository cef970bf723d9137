#pragma once
// Errors the Object Server stand-in raises. Numbers are HRESULTs of the interface facility;
// three descriptions carry the subsystem tags that callers search for.
#include <cstdint>
#include <string>

namespace lns {

enum LnsError : std::int32_t {
  lnsErrNoResponse = static_cast<std::int32_t>(0x80048026u),     // device cannot be reached
  lnsErrNotCommissioned = static_cast<std::int32_t>(0x80048052u), // device never commissioned
  lnsErrNeedsCommission = static_cast<std::int32_t>(0x80048037u), // member of a commissioned device only
  lnsErrNotFound = static_cast<std::int32_t>(0x80048101u),
  lnsErrDuplicate = static_cast<std::int32_t>(0x80048102u),
  lnsErrWrongLength = static_cast<std::int32_t>(0x80048103u),
  lnsErrBadValue = static_cast<std::int32_t>(0x80048104u),
  lnsErrNotOpen = static_cast<std::int32_t>(0x80048105u),
  lnsErrInvalidArg = static_cast<std::int32_t>(0x80048106u),
  lnsErrNotSupported = static_cast<std::int32_t>(0x80048107u),
  lnsErrInjected = static_cast<std::int32_t>(0x80048108u),
  lnsErrInUse = static_cast<std::int32_t>(0x80048109u),
};

// Source of every error the stand-in raises.
inline constexpr const char* kErrorSource = "Object Server";

// The fixed descriptions of the three device errors (two blanks after "Subsystem:").
inline constexpr const char* kNoResponseText = "The device did not respond. Subsystem:  NS, #26";
inline constexpr const char* kNotCommissionedText = "The device has not been commissioned. Subsystem:  LNS, #52";
inline constexpr const char* kNeedsCommissionText =
    "This value exists only for a commissioned device. Subsystem:  NS, #37";

[[noreturn]] void raise(LnsError number, const std::string& description);

}  // namespace lns
