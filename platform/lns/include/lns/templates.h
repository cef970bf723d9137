#pragma once
// The template library and its device templates.
#include "lns/collections.h"

namespace lns {

class DeviceTemplates : public ItemsOf<DeviceTemplate> {
public:
  DeviceTemplates(std::shared_ptr<detail::NetDb> db, std::int64_t systemId);
  // lnsErrNotFound when no template has the program ID (letter case ignored).
  Ptr<DeviceTemplate> ItemByProgramId(const std::string& programId) const;
  // A new, empty template; lnsErrDuplicate when the name is taken.
  Ptr<DeviceTemplate> Add(const std::string& name, std::int16_t kind = 1);
  // Refused (lnsErrInUse) while devices use the template.
  void Remove(const std::string& name);

protected:
  const Table& table() const override;

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t systemId_;
};

class TemplateLibrary : public com::Dispatchable<TemplateLibrary> {
public:
  TemplateLibrary(std::shared_ptr<detail::NetDb> db, std::int64_t systemId) : db_(std::move(db)), systemId_(systemId) {}
  Ptr<DeviceTemplates> get_DeviceTemplates() const;
  static const com::DispatchTable<TemplateLibrary>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t systemId_;
};

class DeviceTemplate : public com::Dispatchable<DeviceTemplate> {
public:
  DeviceTemplate(std::shared_ptr<detail::NetDb> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  std::string get_ProgramId() const;
  // Reads the program ID from an external interface file: its first line that starts with
  // eight hexadecimal pairs separated by one character each. The file is named by the caller
  // and only read. lnsErrNotFound when the file cannot be read, lnsErrBadValue when it has no
  // program ID line; the template is unchanged then.
  void Import(const std::string& xifPath);
  Ptr<ComponentApps> get_ComponentApps() const;
  Ptr<DeviceInterface> get_DeviceInterface() const;
  Ptr<AppDevices> get_AppDevices() const;
  static const com::DispatchTable<DeviceTemplate>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_;
};

}  // namespace lns
