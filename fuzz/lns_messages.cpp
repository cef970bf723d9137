// What a plug-in sends to a simulated device, and the byte texts it writes: explicit messages
// (network-variable fetch and update requests) to the demo programmable controller, and values
// as text in both value formats. Only the stand-in's own errors may come out.
//
// Input: one byte choosing the way, one byte of message code or variable choice, the rest data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "com/error.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "scratch_home.h"

namespace {
lns::demo::OpenDevice* device = nullptr;

com::Variant byteArray(const std::uint8_t* data, std::size_t size) {
  return com::Variant(com::Array::bytes(std::vector<std::uint8_t>(data, data + size)));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  useScratchDataFolder();
  lns::demo::make();
  device = new lns::demo::OpenDevice(lns::demo::open(lns::demo::kProgrammable));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t way = data[0] % 4, code = data[1];
  const std::uint8_t* rest = data + 2;
  const std::size_t restSize = size - 2;
  try {
    switch (way) {
      case 0: {  // a request and its reply
        auto point = device->device->GetMessagePoint(1);
        auto request = point->get_RequestPoint();
        request->put_MsgCode(code);
        request->put_Value(byteArray(rest, restSize));
        (void)point->SendRequest(request)->get_Value();
        break;
      }
      case 1: {  // an update sent with the value
        auto update = device->device->GetMessagePoint(1)->get_UpdatePoint();
        update->put_MsgCode(code);
        update->put_SendFlag(true);
        update->put_Value(byteArray(rest, restSize));
        break;
      }
      case 2:  // a byte text as plug-ins pass it
        (void)lns::bytesFromVariant(com::Variant(std::string(reinterpret_cast<const char*>(rest), restSize)));
        break;
      default: {  // a variable's value as text, in either format
        auto variables = device->device->get_Interface()->get_NetworkVariables();
        auto nv = variables->Item(com::Variant(std::int32_t(code % variables->get_Count() + 1)));
        nv->put_ValueFormat(code & 0x80 ? "RAW" : "HEX");
        nv->put_Value(std::string(reinterpret_cast<const char*>(rest), restSize));
        (void)nv->get_Value();
        break;
      }
    }
  } catch (const com::Error&) {
  }
  return 0;
}
