#pragma once
// Status objects: the live state of one family of points, read from the controller's status
// variables (object 1) at each Refresh. The seven classes a holder creates with New learn their
// device by raising GetConnection; the two of local variables belong to the device model.
// Points are numbered from 1; a number outside 1 to the family's size is error 9.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"

namespace qx740lib {

class DeviceConnection;
class PointItem;
class ValueList;

class StatusObject : public com::Object {
public:
  ~StatusObject() override;

  com::Event<com::Ptr<DeviceConnection>&> GetConnection;

  std::int16_t get_PointCount() const { return pointCount_; }
  void put_PointCount(std::int16_t count) { pointCount_ = count; }
  // Re-reads the family's status; without a connection there is nothing to read (no error).
  virtual void Refresh();
  // Lets go of the holder and of what was read.
  void Terminate();

  // The point's value as shown: with its units (analog) or its state text (binary).
  virtual std::string ValueText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units = nullptr);
  // The raw (sensor) value as shown; binary points show one of the two state words.
  virtual std::string RawText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units = nullptr,
                              const std::array<std::string, 2>& states = {"Open", "Closed"});
  com::Variant Value(std::int16_t n);
  std::int16_t Source(std::int16_t n);
  std::int16_t Priority(std::int16_t n);
  bool FailFlag(std::int16_t n);
  bool OnFlag(std::int16_t n);
  bool CancelFlag(std::int16_t n);

protected:
  struct Point {
    double value = 0;
    double raw = 0;
    std::int16_t source = 0;
    std::int16_t priority = 0;
    bool fail = false, on = false, cancel = false;
  };
  StatusObject(int size, bool analog);
  // The variables read, in point order, and how one element becomes a Point.
  virtual void read(DeviceConnection& conn) = 0;
  com::Ptr<DeviceConnection> connection();
  virtual Point& at(std::int16_t n);
  // Binary points whose status record of object 1 holds value, source and priority per element.
  void readBinaryRecord(DeviceConnection& conn, const char* variable, const char* element);
  std::vector<Point> points_;
  bool analog_;
  bool read_ = false;
  com::Weak<DeviceConnection> fixed_;  // the model's own objects know their connection
  std::int16_t pointCount_ = 0;

  friend class DeviceCache;
};

class InputStatus : public StatusObject {
public:
  InputStatus();
  std::string ValueText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units = nullptr) override;
  std::string RawText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units = nullptr,
                      const std::array<std::string, 2>& states = {"Open", "Closed"}) override;

protected:
  void read(DeviceConnection& conn) override;
};

// The pressure input: its status and the point itself (one point, any number names it).
class PressureInputStatus : public StatusObject {
public:
  PressureInputStatus();
  std::string get_Name() const { return "Pressure Input"; }
  std::int16_t get_InputType() const { return -2; }
  std::int16_t get_UnitsCode() const { return 58; }  // in wg
  std::uint8_t get_DecimalPlaces() const { return 2; }
  std::string ValueText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units = nullptr) override;
  std::string RawText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units = nullptr,
                      const std::array<std::string, 2>& states = {"Open", "Closed"}) override;

protected:
  void read(DeviceConnection& conn) override;
  Point& at(std::int16_t) override { return points_[0]; }
};

class BinaryOutputStatus : public StatusObject {
public:
  BinaryOutputStatus();

protected:
  void read(DeviceConnection& conn) override;
};

class AnalogOutputStatus : public StatusObject {
public:
  AnalogOutputStatus();
  std::string RawText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units = nullptr,
                      const std::array<std::string, 2>& states = {"Open", "Closed"}) override;

protected:
  void read(DeviceConnection& conn) override;
};

class BasBinaryStatus : public StatusObject {
public:
  BasBinaryStatus();

protected:
  void read(DeviceConnection& conn) override;
};

class BasAnalogStatus : public StatusObject {
public:
  BasAnalogStatus();

protected:
  void read(DeviceConnection& conn) override;
};

class CalculationStatus : public StatusObject {
public:
  CalculationStatus();
  float TodayValue(std::int16_t n);
  std::int32_t TodayCount(std::int16_t n);
  float CurrentPeriodValue(std::int16_t n);
  std::int32_t CurrentPeriodCount(std::int16_t n);
  float YesterdayValue(std::int16_t n);
  std::int32_t YesterdayCount(std::int16_t n);
  float LastPeriodValue(std::int16_t n);
  std::int32_t LastPeriodCount(std::int16_t n);

protected:
  void read(DeviceConnection& conn) override;

private:
  struct Calc {
    std::array<float, 4> values{};
    std::array<std::int32_t, 4> counts{};
  };
  const Calc& calc(std::int16_t n);
  std::vector<Calc> calcs_;
};

// Local variables: control source and priority from the status variable, the value from the
// variable's configuration.
class LocalStatus : public StatusObject {
public:
  explicit LocalStatus(bool analog);
  // Re-reads one point (its configuration block and the status).
  void RefreshPoint(std::int16_t n);

protected:
  void read(DeviceConnection& conn) override;
};
using LocalBinaryStatus = LocalStatus;
using LocalAnalogStatus = LocalStatus;

// Numbers as the display shows them: fixed decimals, "." as the point.
std::string FormatNumber(double value, int decimals);

}  // namespace qx740lib
