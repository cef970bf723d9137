// A stand-in of the configuration report control for tests, registered under its ProgID in a
// test's own data folder only: the members a host window uses, answered as the report answers
// them (upload only, no events), over a device caption instead of a report.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "com/classes.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"
#include "report_probe.h"
#include "ui/hosting.h"

namespace {

using plughost_test::reportProbe;

// Answers the display and persist interfaces as the report does: upload is supported and download,
// compare and persistence are not. Each host call it serves is appended to reportProbe().calls so
// a test can check their order.
class ReportQX : public ui::Control, public I709DevicePluginDisplay, public IHalvorPIDisplay_Persist {
public:
  ReportQX() {
    setDesignSize(9000, 6000);
    // The live count rises here and falls in the destructor, so a test can see whether the host
    // released each report control it created.
    ++reportProbe().live;
  }
  ~ReportQX() override { --reportProbe().live; }

  com::Variant get_ActiveDevice() override { return com::Variant(m_node); }
  com::Variant get_AllDevices() override { return com::Variant(); }
  bool get_SupportsUpload() override { return true; }
  bool get_SupportsDownload() override { return false; }
  bool get_SupportsCompare() override { return false; }
  bool get_SupportsPersistence() override { return false; }

  // The device list is not used and neither Variant is replaced.
  void SetActiveDevice(com::Variant& vActiveDevice, com::Variant&) override {
    // Only a node is taken; a Variant holding anything else changes nothing and logs no call.
    // Buttons are enabled at once only when the widget exists and is shown; otherwise they wait
    // for Upload.
    if (auto node = vActiveDevice.as<I709Node>()) {
      reportProbe().calls.push_back("SetActiveDevice " + node->get_UniqueNodeNum());
      m_node = node;
      if (m_widget && m_widget->isVisible()) EnableButtons();
    }
  }

  bool Upload() override {
    reportProbe().calls.push_back("Upload");
    bool ok = false;
    if (m_node) {
      // com::guard catches an error raised while reading the node's IDs, so Upload still returns
      // true for any held node and still enables the buttons.
      com::guard([&] {
        // A node with unique number "0100AB" and program ID "PID:X" gives the caption "0100AB
        // (PID:X)".
        const std::string caption = m_node->get_UniqueNodeNum() + " (" + m_node->get_ProgramID() + ")";
        reportProbe().deviceCaption = caption;
        if (m_lblDevice) m_lblDevice->setText(QString::fromStdString(caption));
      });
      ok = true;
    }
    // Runs even when no node is held, so the probe shows buttons enabled after any Upload,
    // successful or not.
    EnableButtons();
    return ok;
  }
  bool Download() override {
    reportProbe().calls.push_back("Download");
    return false;
  }
  void Compare(com::Variant&) override { reportProbe().calls.push_back("Compare"); }

  void put_PindleIsHost(bool& value) override {
    reportProbe().calls.push_back(std::string("PindleIsHost ") + (value ? "1" : "0"));
  }
  bool DownloadToDevice(com::Variant&) override { return false; }
  bool ForceObjectUpload(com::Variant&) override { return false; }
  bool IsEqual(com::Ptr<com::Object>) override { return false; }
  bool ImportZCFFile(std::string) override { return false; }
  bool get_SupportsZCFDownload() override { return false; }
  void Terminate() override {}

protected:
  // Print and Save start disabled. The QPointer members turn null if Qt deletes these widgets,
  // which is why every later use checks them first.
  QWidget* createWidget() override {
    m_widget = new QWidget;
    auto* layout = new QVBoxLayout(m_widget);
    m_lblDevice = new QLabel("Device:");
    m_cmdPrint = new QPushButton("&Print");
    m_cmdSave = new QPushButton("&Save");
    m_cmdPrint->setEnabled(false);
    m_cmdSave->setEnabled(false);
    layout->addWidget(m_lblDevice);
    layout->addWidget(m_cmdPrint);
    layout->addWidget(m_cmdSave);
    return m_widget;
  }

private:
  void EnableButtons() {
    reportProbe().buttonsEnabled = true;
    if (m_cmdPrint) m_cmdPrint->setEnabled(true);
    if (m_cmdSave) m_cmdSave->setEnabled(true);
  }

  com::Ptr<I709Node> m_node;
  QPointer<QWidget> m_widget;
  QPointer<QLabel> m_lblDevice;
  QPointer<QPushButton> m_cmdPrint, m_cmdSave;
};

}  // namespace

// Registers the class under its CLSID and ProgID; each creation builds a new object.
LONPLUG_COMPONENT(com::ClassInfo{"{6B1D2A40-7C55-4E0B-9F3A-2D8E4C1B7A10}", "LNS_CEA_QX740r03_CTL.ReportQX",
                                 [] { return com::Ptr<com::Object>(com::make<ReportQX>()); }})
