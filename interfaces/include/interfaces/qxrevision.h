/*
 * Declares the programmable controller's revision data as getters only. The getters answer text
 * values, one object and eleven 16-bit integers. The interface has no setters, so each
 * implementation alone decides where every value comes from.
 */
#pragma once
// The programmable controller's revision data.
#include <cstdint>
#include <string>

#include "com/com.h"

class IQXRevision : public virtual com::Object {
public:
  // Defined in interfaces.cpp.
  ~IQXRevision() override;
  virtual std::string get_ProgramID() = 0;
  virtual std::string get_PluginType() = 0;
  virtual com::Ptr<com::Object> get_Dax5Revision() = 0;
  virtual std::string get_BaseRegKey() = 0;
  virtual std::int16_t get_AOs() = 0;
  virtual std::int16_t get_AVs() = 0;
  virtual std::int16_t get_AVTs() = 0;
  virtual std::int16_t get_BOs() = 0;
  virtual std::int16_t get_BVs() = 0;
  virtual std::int16_t get_BVTs() = 0;
  virtual std::int16_t get_Calcs() = 0;
  virtual std::int16_t get_CDs() = 0;
  virtual std::int16_t get_NCIs() = 0;
  virtual std::int16_t get_UIs() = 0;
  virtual std::int16_t get_Users() = 0;
};
