// Out-of-line destructors, so that each interface's type information exists once, here, and
// dynamic_cast works across libraries loaded at run time.
#include "interfaces/engunits.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"
#include "interfaces/orbiq.h"
#include "interfaces/qxrevision.h"
#include "interfaces/readscope.h"

// Each interface whose header declares its destructor out of line needs its line here. Without it,
// any program that derives from the interface fails to link for want of the destructor.
I709Node::~I709Node() = default;
I709NodeCommStatus::~I709NodeCommStatus() = default;
// INodeReadScope is declared in readscope.h. The order of these lines has no effect.
INodeReadScope::~INodeReadScope() = default;
I709NetworkVariable::~I709NetworkVariable() = default;
I709NetworkVariables::~I709NetworkVariables() = default;
I709ConfigurationProperty::~I709ConfigurationProperty() = default;
I709ConfigurationProperties::~I709ConfigurationProperties() = default;
I709LMObject::~I709LMObject() = default;
I709LMObjects::~I709LMObjects() = default;
I709DevicePlugin::~I709DevicePlugin() = default;
I709PluginCommands::~I709PluginCommands() = default;
I709PlugInCommand::~I709PlugInCommand() = default;
I709NodeConnectionPoint::~I709NodeConnectionPoint() = default;
I709PluginFactory::~I709PluginFactory() = default;
I709DevicePluginDisplay::~I709DevicePluginDisplay() = default;
IHalvorPI::~IHalvorPI() = default;
IHalvorPIOffline::~IHalvorPIOffline() = default;
IHalvorPIDisplay_Persist::~IHalvorPIDisplay_Persist() = default;
IQXRevision::~IQXRevision() = default;
IWorkspaceEngUnits::~IWorkspaceEngUnits() = default;
// Destroying IOrbiqServerApi also destroys its OnAppExit event member, so the event's destructor
// code is emitted here as well.
IOrbiqServerApi::~IOrbiqServerApi() = default;
