#pragma once
// Collection factories shared by the object classes.
#include "lns/lns.h"
#include "store.h"

namespace lns::detail {

Ptr<AppDevices> devicesOfSubsystem(const std::shared_ptr<NetDb>& db, std::int64_t subsystemId, Ptr<com::Object> parent);
Ptr<AppDevices> devicesOfTemplate(const std::shared_ptr<NetDb>& db, std::int64_t templateId, Ptr<com::Object> parent);
// lmIdx -1: every network variable of the interface; otherwise those of that LonMark object.
Ptr<NetworkVariables> nvsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId,
                            int lmIdx, Ptr<com::Object> parent);
// ownerKind "if", "lm" or "nv"; ownerIdx the LonMark object's or network variable's index.
Ptr<ConfigProperties> cpsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId,
                            const std::string& ownerKind, std::int64_t ownerIdx, Ptr<com::Object> parent);
Ptr<LonMarkObjects> lmsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId,
                          Ptr<com::Object> parent);

// The device's interface id, and the management mode of the device's system.
std::int64_t interfaceOf(NetDb& db, std::int64_t deviceId);
int mgmtModeOf(NetDb& db, std::int64_t deviceId);
// The device can be spoken to: reachable and commissioned at least once.
void requireOnline(NetDb& db, std::int64_t deviceId);
// A template's interface (device 0) has no device values.
void requireDevice(std::int64_t deviceId);
// The text a row answered, or lnsErrNotFound when the object's row has gone.
std::string need(const std::optional<std::string>& v, const std::string& what);

// The simulated device's behaviour after a write of one of its network variables (by index).
void afterNvWrite(NetDb& db, std::int64_t deviceId, int nvIdx);
// A value as the traffic log shows it: hexadecimal bytes, with the behaviour's secret bytes of
// the network variable as "**"; the value starts at `offset` (bytes before it are shown).
std::string trafficBytes(NetDb& db, std::int64_t deviceId, int nvIdx, const Bytes& value, std::size_t offset = 0);

}  // namespace lns::detail
