/*
 * Each property is a string, or a 16-bit count for updates, kept in its own field behind a
 * get_/put_ pair that stores or returns a copy with no checks or side effects, so a record holds
 * whatever was last put.
 */
#pragma once
// The record of one device in the tree: plain values that the tree events carry.
#include <cstdint>
#include <string>

#include "com/com.h"

namespace LNSPindleD5Proxy {

class CTreeDevice : public virtual com::Object {
public:
  std::string get_Name() const { return m_sName; }
  void put_Name(const std::string& v) { m_sName = v; }
  std::string get_State() const { return m_sState; }
  void put_State(const std::string& v) { m_sState = v; }
  std::string get_Icon() const { return m_sIcon; }
  void put_Icon(const std::string& v) { m_sIcon = v; }
  std::string get_DeviceType() const { return m_sDeviceType; }
  void put_DeviceType(const std::string& v) { m_sDeviceType = v; }
  std::string get_DeviceID() const { return m_sDeviceID; }
  void put_DeviceID(const std::string& v) { m_sDeviceID = v; }
  std::string get_NeuronID() const { return m_sNeuronID; }
  void put_NeuronID(const std::string& v) { m_sNeuronID = v; }
  std::string get_ProgramID() const { return m_sProgramID; }
  void put_ProgramID(const std::string& v) { m_sProgramID = v; }
  std::string get_SelfDoc() const { return m_sSelfDoc; }
  void put_SelfDoc(const std::string& v) { m_sSelfDoc = v; }
  // The count is a signed 16-bit value, from -32768 to 32767.
  void put_UpdatesCount(std::int16_t v) { m_iUpdatesCount = v; }
  std::int16_t get_UpdatesCount() const { return m_iUpdatesCount; }

private:
  std::string m_sName;
  std::string m_sState;
  std::string m_sIcon;
  std::string m_sDeviceID;
  std::string m_sNeuronID;
  std::string m_sProgramID;
  std::string m_sSelfDoc;
  std::string m_sDeviceType;
  // Starts at zero, as the strings start empty, until a put_ call sets it.
  std::int16_t m_iUpdatesCount = 0;
};

}  // namespace LNSPindleD5Proxy
