#pragma once
// Network-variable access of the controller by name and field, over a live node or over the
// configuration saved in a ZCF file.
//
//   auto node = qx740::NewDaxNode(i709node);
//   auto nv = node->LonMarkObject(1)->NetworkVariable("nviAOPRequest");   // Nothing when absent
//   nv->get_Fields()->Item("priority")->put_Value(Variant(2));
//   nv->get_Fields()->Item("aop", 0)->put_Value(Variant(50.0f));
//   nv->Send();                                   // the whole record, through I709NetworkVariable.Value
//
// Field paths: a name, a name and an element index, a name with "[i]", and sub-fields of a
// structure element ("bop[3].state", or Item("bop", 3, "state")). An unknown path is error 5
// naming it; a value that does not fit its field is error 6 and the record keeps its bytes.
// Values are engineering units (raw x scale); RawValue is the stored number.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "interfaces/i709.h"

namespace qx740 {

class DaxNode;
class DaxLonMarkObject;
class DaxNetworkVariable;
class DaxFields;
class DaxField;
class DaxModeControl;
class DaxDeviceInfo;

namespace detail {
struct NodeState;
struct VarState;
}  // namespace detail

class DaxField : public com::Object {
public:
  DaxField(std::shared_ptr<detail::VarState> var, std::string path);
  ~DaxField() override;
  std::string get_Name();  // the full path, e.g. "bop[3].state"
  // Numbers as Byte, Integer, Long, Single or Double by the field's type and scaling; texts as
  // String. Error 5 for a structure element or a whole array.
  com::Variant get_Value();
  void put_Value(const com::Variant& value);
  com::Variant get_RawValue();
  void put_RawValue(const com::Variant& value);
  // The same forms of Value and RawValue with a leading argument the callers pass as 0.
  com::Variant get_Value(std::int16_t) { return get_Value(); }
  void put_Value(std::int16_t, const com::Variant& value) { put_Value(value); }
  com::Variant get_RawValue(std::int16_t) { return get_RawValue(); }
  void put_RawValue(std::int16_t, const com::Variant& value) { put_RawValue(value); }
  // Sub-fields of a structure element, and elements of an array field.
  com::Ptr<DaxFields> get_Fields();
  std::int32_t get_Count();  // elements of an array (1 for a single value)

private:
  std::shared_ptr<detail::VarState> var_;
  std::string path_;
};

class DaxFields : public com::Object {
public:
  DaxFields(std::shared_ptr<detail::VarState> var, std::string prefix);
  ~DaxFields() override;
  // Item("name"), Item("name", index), Item("name[3].sub"), Item("bop", 3, "state").
  com::Ptr<DaxField> Item(const com::Variant& name);
  com::Ptr<DaxField> Item(const com::Variant& name, const com::Variant& index);
  com::Ptr<DaxField> Item(const std::vector<com::Variant>& path);
  std::int32_t get_Count();
  std::vector<std::string> Names();

private:
  std::shared_ptr<detail::VarState> var_;
  std::string prefix_;
};

class DaxNetworkVariable : public com::Object {
public:
  explicit DaxNetworkVariable(std::shared_ptr<detail::VarState> state);
  ~DaxNetworkVariable() override;
  std::string get_Name();
  std::int16_t get_LonMarkObjectIndex();
  std::int16_t get_Length();
  bool get_IsConfiguration();
  // Fetches the value from the device (ZCF data: nothing to fetch). Errors of the node pass.
  void Read();
  // The whole value: the one field of a variable that has a single field (a number or a text),
  // else the record as a byte array. Read fetches first when the variable was never read.
  com::Variant get_Value();
  void put_Value(const com::Variant& value);
  com::Ptr<DaxFields> get_Fields();
  // Writes the record to the device through I709NetworkVariable.Value; the node's error passes
  // (an unreachable device raises its LNS error). ZCF data keeps the record.
  void Send(std::int16_t priority = 127, bool wait = true);
  // The record as it is held now.
  std::vector<std::uint8_t> Bytes();

private:
  std::shared_ptr<detail::VarState> state_;
};

class DaxLonMarkObject : public com::Object {
public:
  DaxLonMarkObject(std::shared_ptr<detail::NodeState> node, std::int16_t index);
  ~DaxLonMarkObject() override;
  std::int16_t get_Index() { return index_; }
  // The variable of that name on this object; Nothing when it has none.
  com::Ptr<DaxNetworkVariable> NetworkVariable(const std::string& name);
  std::vector<std::string> Names();

private:
  std::shared_ptr<detail::NodeState> node_;
  std::int16_t index_;
};

class DaxModeControl : public com::Object {
public:
  explicit DaxModeControl(std::shared_ptr<detail::NodeState> node);
  ~DaxModeControl() override;
  // Modes the controller is put into around a write (the clock dialog enters 2 with 1 and leaves
  // 2). The stand-in keeps the mode entered; the mode log sees "Enter", "Enter(2, 1)", "Leave",
  // "Leave(2)".
  void Enter();
  void Enter(std::int16_t mode, std::int16_t level);
  void Leave();
  void Leave(std::int16_t mode);
  bool get_Entered();
  std::int16_t get_Mode();  // the mode last entered; 0 when none

private:
  std::shared_ptr<detail::NodeState> node_;
};

class DaxDeviceInfo : public com::Object {
public:
  explicit DaxDeviceInfo(std::shared_ptr<detail::NodeState> node);
  ~DaxDeviceInfo() override;
  std::string get_ProgramID();
  std::string get_UniqueNodeNum();
  std::string get_NeuronID();        // the Neuron ID, 12 hexadecimal digits
  std::string get_ManufacturerID();  // characters 2 to 6 of the program ID
  std::string get_SelfDocumentation();
  // The node's state as words ("Configured"); withCode adds the state number in parentheses,
  // withMode the mode of a configured node (", Online" or ", Soft Offline").
  std::string StateText(bool withCode, bool withMode);
  std::string get_Location();        // nciLocation as text

private:
  std::shared_ptr<detail::NodeState> node_;
};

class DaxNode : public com::Object {
public:
  explicit DaxNode(std::shared_ptr<detail::NodeState> state);
  ~DaxNode() override;
  // 0 node object, 1 controller, 2 SCC, 3 DAC; -1 the device level. Nothing for another index.
  com::Ptr<DaxLonMarkObject> LonMarkObject(std::int16_t index);
  com::Ptr<DaxModeControl> get_ModeControl();
  // Nothing for ZCF data: saved configuration has no device identity.
  com::Ptr<DaxDeviceInfo> get_DeviceInfo();
  bool IsZcf();
  com::Ptr<I709Node> get_Node();  // Nothing for ZCF data
  // Holds the node's reads as one snapshot of the device while the answer is kept (null when
  // the node reads value by value, or for ZCF data).
  std::shared_ptr<void> ReadScope();

private:
  std::shared_ptr<detail::NodeState> state_;
};

// A node over a live device.
com::Ptr<DaxNode> NewDaxNode(const com::Ptr<I709Node>& node);
// A node over saved configuration: the configuration variables by name, with their bytes.
// Other variables are Nothing. Error 5 for a name that is not a configuration variable of the
// controller or bytes of the wrong length.
com::Ptr<DaxNode> NewDaxNode(const std::string& programId,
                             const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& configuration);

// Hooks for tests. The send log sees every field write: variable, path, the Variant's type and
// value as given. The mode log sees "Enter" and "Leave". Both are process-wide; an empty
// function removes the hook.
using DaxSendLog = std::function<void(const std::string& variable, const std::string& path, const com::Variant& value)>;
using DaxModeLog = std::function<void(const std::string& what)>;
void SetDaxSendLog(DaxSendLog log);
void SetDaxModeLog(DaxModeLog log);

}  // namespace qx740
