/*
 * Every class here is a pure abstract interface with no data, so hosts and plug-ins reach each
 * other only through com::Ptr references and virtual calls. Each derives virtually from
 * com::Object, which lets one object implement several of them over a single shared base. The
 * collection classes for network variables, configuration properties, LM objects and commands all
 * share one shape: a count, an enumerator, and Item, which takes a Variant.
 */
#pragma once
// The device plug-in framework's interfaces: the node object model of one device, the device
// plug-in and its commands, the plug-in factory and the feature-control display interface.
// Members are declared in the framework's slot order.
#include <cstdint>
#include <string>

#include "com/com.h"

// Declared ahead because the classes below return pointers to several of these before their full
// definitions appear.
class I709NetworkVariable;
class I709NetworkVariables;
class I709ConfigurationProperty;
class I709ConfigurationProperties;
class I709LMObject;
class I709LMObjects;
class I709PlugInCommand;
class I709PluginCommands;

// Of the node's settings, only Mode, State and SendExplicitMessages have setters; the variables
// and properties come back as collection objects.
class I709Node : public virtual com::Object {
public:
  ~I709Node() override;
  virtual std::int16_t get_Channel() = 0;
  virtual std::string get_Comment() = 0;
  virtual com::Ptr<I709ConfigurationProperties> get_ConfigurationProperties() = 0;
  virtual com::Ptr<I709NetworkVariables> get_NetworkVariables() = 0;
  virtual std::int16_t get_MajorVersion() = 0;
  virtual std::int16_t get_MinorVersion() = 0;
  virtual std::int16_t get_Mode() = 0;
  virtual void put_Mode(std::int16_t value) = 0;
  virtual std::string get_UniqueNodeNum() = 0;
  virtual std::int16_t get_ObjectCount() = 0;
  virtual std::string get_ProgramID() = 0;
  virtual std::string get_SelfDocumentation() = 0;
  virtual std::int16_t get_State() = 0;
  virtual void put_State(std::int16_t value) = 0;
  virtual bool get_SendExplicitMessages() = 0;
  virtual void put_SendExplicitMessages(bool value) = 0;
  virtual std::string GetDomain(std::int16_t nIndex) = 0;
  // Gives no indices in its result: both come back through the reference parameters, with the bool
  // as the result.
  virtual bool GetNode(std::int16_t& nDomainIndex, std::int16_t& nSubnetIndex) = 0;
  // Returns a Variant for the object at nIndex and also fills its name, type and resource index
  // through the reference parameters.
  virtual com::Variant GetObject(std::int16_t nIndex, std::string& sName, std::int16_t& iType,
                                 std::int32_t& lResourceIdx) = 0;
  virtual bool GetSubnet(std::int16_t nIndex) = 0;
  virtual void Reset() = 0;
  virtual void Wink() = 0;
  // Code and data are passed by reference, so the callee may write into the caller's strings;
  // SendMessageWait may also set MsgLength.
  virtual bool RespondToRequest(std::string& MsgCode, std::string& MsgData) = 0;
  virtual bool SendMessageWait(std::string& MsgCode, std::string& MsgData, std::int32_t& MsgLength) = 0;
};

// Read-only status: every member is a getter, and the counters and chip numbers all come back as
// 32-bit values.
class I709NodeCommStatus : public virtual com::Object {
public:
  ~I709NodeCommStatus() override;
  virtual bool get_AuthenticationEnabled() = 0;
  virtual std::int32_t get_ErrorLog() = 0;
  virtual std::int32_t get_LostMessages() = 0;
  virtual std::int32_t get_MissedMessages() = 0;
  virtual std::int32_t get_NeuronChipModelNo() = 0;
  virtual std::int32_t get_NeuronChipVerNo() = 0;
  virtual std::int32_t get_ReceiveTxFull() = 0;
  virtual std::int32_t get_ResetCause() = 0;
  virtual std::int32_t get_TransactionTimeouts() = 0;
  virtual std::int32_t get_XmitErrors() = 0;
};

// Value is the only member with a setter, and it travels as a Variant in both directions.
class I709NetworkVariable : public virtual com::Object {
public:
  ~I709NetworkVariable() override;
  virtual std::string get_Comment() = 0;
  virtual std::int16_t get_Index() = 0;
  virtual bool get_IsConfigurationVariable() = 0;
  virtual std::int16_t get_Length() = 0;
  virtual std::string get_Name() = 0;
  virtual std::int16_t get_NVType() = 0;
  virtual bool get_UpdateWhenSoftOffline() = 0;
  virtual com::Variant get_Value() = 0;
  virtual void put_Value(const com::Variant& NVValue) = 0;
};

class I709NetworkVariables : public virtual com::Object {
public:
  ~I709NetworkVariables() override;
  virtual std::int32_t get_Count() = 0;
  virtual com::Ptr<com::IEnumVARIANT> get_NewEnum() = 0;
  virtual com::Ptr<I709NetworkVariable> Item(const com::Variant& vItem) = 0;
};

class I709ConfigurationProperty : public virtual com::Object {
public:
  ~I709ConfigurationProperty() override;
  virtual std::int16_t get_ElementCount() = 0;
  virtual std::int16_t get_ElementSize() = 0;
  virtual std::string get_Name() = 0;
  virtual bool get_StandardType() = 0;
  virtual std::int16_t get_CPType() = 0;
  virtual com::Variant get_Value() = 0;
  virtual void put_Value(const com::Variant& CPValue) = 0;
};

class I709ConfigurationProperties : public virtual com::Object {
public:
  ~I709ConfigurationProperties() override;
  virtual std::int32_t get_Count() = 0;
  virtual com::Ptr<com::IEnumVARIANT> get_NewEnum() = 0;
  virtual com::Ptr<I709ConfigurationProperty> Item(const com::Variant& vItem) = 0;
};

// TestCommand can only be written and TestResults only read, so a test goes in through one member
// and its outcome comes out through the other.
class I709LMObject : public virtual com::Object {
public:
  ~I709LMObject() override;
  virtual std::string get_Description() = 0;
  virtual std::int16_t get_Index() = 0;
  virtual com::Ptr<I709ConfigurationProperties> get_ConfigurationProperties() = 0;
  virtual com::Ptr<I709NetworkVariables> get_NetworkVariables() = 0;
  virtual std::string get_Name() = 0;
  virtual com::Ptr<com::Object> get_PrimaryNV() = 0;
  virtual void put_TestCommand(std::int16_t value) = 0;
  virtual std::int16_t get_TestResults() = 0;
  virtual std::int16_t get_LMObjectType() = 0;
  virtual void put_LMObjectType(std::int16_t value) = 0;
};

class I709LMObjects : public virtual com::Object {
public:
  ~I709LMObjects() override;
  virtual std::int32_t get_Count() = 0;
  virtual com::Ptr<com::IEnumVARIANT> get_NewEnum() = 0;
  virtual com::Ptr<I709LMObject> Item(const com::Variant& vItem) = 0;
};

// Describes a plug-in and hands out its commands; every member here is a getter.
class I709DevicePlugin : public virtual com::Object {
public:
  ~I709DevicePlugin() override;
  virtual std::string get_Company() = 0;
  virtual com::Ptr<I709PluginCommands> get_PluginCommands() = 0;
  virtual std::string get_PlugInComment() = 0;
  virtual std::string get_PlugInDescription() = 0;
  virtual std::int16_t get_MajorVersion() = 0;
  virtual std::int16_t get_MinorVersion() = 0;
  virtual std::string get_ProgramID() = 0;
};

class I709PluginCommands : public virtual com::Object {
public:
  ~I709PluginCommands() override;
  virtual std::int32_t get_Count() = 0;
  virtual com::Ptr<com::IEnumVARIANT> get_NewEnum() = 0;
  // A number selects a position (from 1), a text a command name.
  virtual com::Ptr<I709PlugInCommand> Item(const com::Variant& vItem) = 0;
};

class I709PlugInCommand : public virtual com::Object {
public:
  ~I709PlugInCommand() override;
  virtual std::int16_t get_CommandID() = 0;
  virtual std::string get_Name() = 0;
  virtual std::string get_MenuText() = 0;
  virtual std::string get_StatusBarPrompt() = 0;
  virtual std::string get_ToolTip() = 0;
  virtual com::Ptr<com::Object> get_ToolbarPic() = 0;  // a picture, or Nothing
  virtual std::string get_COMProgID() = 0;
  // Both arguments by reference: a command may change them.
  virtual void Execute(std::int32_t& hWndParent, com::Variant& vntSourceItem) = 0;
};

// Callbacks into the host. Message arguments arrive by value, unlike SendMessageWait, so changes a
// handler makes never reach the sender.
class I709NodeConnectionPoint : public virtual com::Object {
public:
  ~I709NodeConnectionPoint() override;
  virtual void OnServicePin() = 0;
  virtual void OnExplicitMessage(std::string MsgCode, std::string MsgData, std::int32_t MsgLength) = 0;
};

class I709PluginFactory : public virtual com::Object {
public:
  ~I709PluginFactory() override;
  // The program ID is passed by reference, so the factory may change the caller's string.
  virtual com::Ptr<I709DevicePlugin> GetDevicePlugIn(std::string& sProgramID) = 0;
};

// Each Supports flag names one of the Upload, Download and Compare operations declared below. The
// active device and the whole device list are read separately, but they are set together through
// one call.
class I709DevicePluginDisplay : public virtual com::Object {
public:
  ~I709DevicePluginDisplay() override;
  virtual com::Variant get_ActiveDevice() = 0;
  virtual com::Variant get_AllDevices() = 0;
  virtual bool get_SupportsUpload() = 0;
  virtual bool get_SupportsDownload() = 0;
  virtual bool get_SupportsCompare() = 0;
  virtual bool get_SupportsPersistence() = 0;
  // The host passes Variants that refer to its own references; the control may replace them.
  virtual void SetActiveDevice(com::Variant& vActiveDevice, com::Variant& vAllDevices) = 0;
  virtual bool Upload() = 0;
  virtual bool Download() = 0;
  virtual void Compare(com::Variant& vActiveDevice) = 0;
};
