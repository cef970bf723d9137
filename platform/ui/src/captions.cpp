/*
 * Checks that each visible caption on a form fits the room its control gives it and that controls
 * are drawn in the designed font, collecting one text line per fault. CaptionFaults builds a
 * Checker, which walks a control list once to name every control and map its widget, then checks
 * each entry, measuring text in the widget's own font and room through its Qt style. A hosted user
 * control is checked by a nested Checker whose faults join the outer list. RecordCaptionCheck
 * appends the result to the file named by LONPLUG_CAPTION_FAULTS when that variable is set.
 */
#include "ui/captions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <map>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>

#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/font.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/sstab.h"
#include "ui/usercontrol.h"

namespace ui {

namespace {

// Measures the caption as it is drawn, with its access-key marker taken out by splitAccessKey, in
// the widget's current font.
int textWidth(const QWidget* w, const std::string& caption) {
  return QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(splitAccessKey(caption).text));
}

// The room a button's style leaves for its text (its frame and margins taken off).
int buttonRoom(QAbstractButton* b, QStyle::SubElement contents) {
  // A push button's contents rect still holds the style's button margin, so half of
  // PM_ButtonMargin comes off each side; the default flag is set so the rect matches how this
  // button is drawn.
  if (auto* push = qobject_cast<QPushButton*>(b)) {
    QStyleOptionButton o;
    o.initFrom(push);
    o.text = push->text();
    if (push->isDefault()) o.features |= QStyleOptionButton::DefaultButton;
    const QRect r = push->style()->subElementRect(contents, &o, push);
    // What the label is drawn in: the contents less the style's button margin on each side.
    const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, push) / 2;
    return r.width() - 2 * margin;
  }
  // Check boxes and radio buttons take the style's contents rect as it stands.
  QStyleOptionButton o;
  o.initFrom(b);
  o.text = b->text();
  return b->style()->subElementRect(contents, &o, b).width();
}

class Checker {
public:
  explicit Checker(std::string form) : form_(std::move(form)) {}
  // Each fault is a whole line starting with the form's name, or with the form-and-control path of
  // a nested Checker.
  std::vector<std::string> faults;

  // Two passes: the first names every entry and maps control widgets to names, so the second can
  // say which named control a faulting control sits in, whatever the list's order.
  void walk(ControlList& list) {
    // Names: the kind and its count in this list, with the index of an array element.
    std::map<ControlKind, int> counts;
    std::map<const QWidget*, std::string> names;
    std::vector<std::pair<const ControlEntry*, std::string>> all;
    for (const auto& e : list.entries()) {
      std::string name;
      // Other entries take their hosted object's Name, or "control" when nothing is hosted, and
      // are never put in the widget map.
      if (e.kind == ControlKind::Other) {
        name = e.hosted ? e.hosted->get_Name() : "control";
      } else {
        // The count runs per kind in list order, so the third label of the list gets " #3"; an
        // array element adds its index.
        name = std::string(kindName(e.kind)) + " #" + std::to_string(++counts[e.kind]);
        if (e.control && e.control->get_Index() >= 0) name += " (index " + std::to_string(e.control->get_Index()) + ")";
      }
      if (e.control && e.control->widget()) {
        std::string described = name;
        // A frame's name carries its caption, so a control inside reads as being in that frame
        // with its caption quoted.
        if (e.kind == ControlKind::Frame)
          described += " \"" + static_cast<Frame*>(e.control)->get_Caption() + "\"";
        names[e.control->widget()] = described;
      }
      all.emplace_back(&e, name);
    }
    for (auto& [e, name] : all) check(*e, name + where(*e, names));
  }

private:
  // " in Frame #1 "Caption"" for a control inside another one, "" at the top.
  static std::string where(const ControlEntry& e, const std::map<const QWidget*, std::string>& names) {
    // Starts from the entry's parent, not the entry itself, and stops at the nearest ancestor
    // found in the map; ancestors outside this list, such as the form's window, are passed over.
    const QWidget* w = e.control ? e.control->widget() : e.hosted ? e.hosted->widget() : nullptr;
    for (w = w ? w->parentWidget() : nullptr; w; w = w->parentWidget()) {
      auto it = names.find(w);
      if (it != names.end()) return " in " + it->second;
    }
    return {};
  }

  void fault(const std::string& control, const std::string& text, const std::string& what) {
    faults.push_back(form_ + ": " + control + ": \"" + text + "\" " + what);
  }
  // An empty caption never faults, whatever its room.
  void fits(const std::string& control, const std::string& text, int needs, int room) {
    if (text.empty()) return;
    if (needs > room) fault(control, text, "needs " + std::to_string(needs) + " px, has " + std::to_string(room) + " px");
  }
  void font(const std::string& control, const QWidget* w) {
    if (IsDesignedFont(w->font())) return;
    const QFontInfo drawn(w->font());
    faults.push_back(form_ + ": " + control + ": drawn in " + drawn.family().toStdString() + " " +
                     std::to_string(drawn.pixelSize()) + " px, not the designed " + kDesignedFontFamily + " " +
                     std::to_string(kDesignedFontPixels) + " px");
  }

  void check(const ControlEntry& e, const std::string& name) {
    // Menus are skipped here, as are, below, hidden controls and those with no widget.
    if (e.kind == ControlKind::Menu) return;
    if (e.kind == ControlKind::Other) {
      if (!e.hosted || !e.hosted->widget()) return;
      font(name, e.hosted->widget());
      // A hosted user control brings its own controls.
      if (auto uc = com::query<UserControl>(e.hosted->get_Object())) {
        // The nested Checker's form name becomes "form / control", so its faults show the path
        // down to the user control.
        Checker inner(form_ + " / " + name);
        inner.walk(uc->controlList());
        faults.insert(faults.end(), inner.faults.begin(), inner.faults.end());
      }
      return;
    }
    ControlBase* c = e.control;
    if (!c || !c->widget() || !c->get_Visible()) return;
    QWidget* w = c->widget();
    font(name, w);
    switch (e.kind) {
      case ControlKind::Label: {
        auto* l = static_cast<Label*>(c);
        const std::string text = l->displayText();
        if (text.empty()) break;
        const QFontMetrics fm(w->font());
        int needs = 0;
        // Wrapped labels are judged twice: by their longest word against the width and by the
        // wrapped text's height against the label's height.
        if (l->get_WordWrap()) {
          // Wrapped: the longest word must fit, and the lines the label's height.
          for (const QString& word : QString::fromStdString(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            needs = std::max(needs, fm.horizontalAdvance(word));
          fits(name, text, needs, w->width());
          // The 100000 px tall rect lets the text wrap at the label's width without being cut, so
          // the measured height covers all its lines.
          const int height =
              fm.boundingRect(QRect(0, 0, w->width(), 100000), Qt::TextWordWrap, QString::fromStdString(text)).height();
          if (height > w->height())
            fault(name, text, "needs " + std::to_string(height) + " px of height, has " + std::to_string(w->height()) + " px");
        } else {
          // Unwrapped, each explicit line break starts a new line, and only the widest line has to
          // fit the width.
          for (const QString& line : QString::fromStdString(text).split('\n'))
            needs = std::max(needs, fm.horizontalAdvance(line));
          fits(name, text, needs, w->width());
        }
        break;
      }
      case ControlKind::CommandButton: {
        auto* b = static_cast<CommandButton*>(c);
        fits(name, splitAccessKey(b->get_Caption()).text, textWidth(w, b->get_Caption()),
             buttonRoom(b->button(), QStyle::SE_PushButtonContents));
        break;
      }
      case ControlKind::CheckBox: {
        auto* b = static_cast<CheckBox*>(c);
        // Drawn no wider than its mark: a box whose caption is not meant to show.
        if (buttonRoom(b->box(), QStyle::SE_CheckBoxContents) <= 0) break;
        fits(name, splitAccessKey(b->get_Caption()).text, textWidth(w, b->get_Caption()),
             buttonRoom(b->box(), QStyle::SE_CheckBoxContents));
        break;
      }
      case ControlKind::OptionButton: {
        auto* b = static_cast<OptionButton*>(c);
        // As with check boxes, a button no wider than its mark has no room for text and is skipped
        // rather than reported.
        if (buttonRoom(b->button(), QStyle::SE_RadioButtonContents) <= 0) break;
        fits(name, splitAccessKey(b->get_Caption()).text, textWidth(w, b->get_Caption()),
             buttonRoom(b->button(), QStyle::SE_RadioButtonContents));
        break;
      }
      case ControlKind::Frame: {
        auto* f = static_cast<Frame*>(c);
        if (f->get_BorderStyle() == 0 || f->get_Caption().empty()) break;  // no caption is drawn
        QGroupBox* box = f->box();
        QStyleOptionGroupBox o;
        o.initFrom(box);
        o.text = box->title();
        o.lineWidth = 1;
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        o.textAlignment = box->alignment();
        if (box->isFlat()) o.features |= QStyleOptionFrame::Flat;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, box);
        // The caption sits on the frame's line with a margin on its left; the same margin on the
        // right is its room.
        const int margin = std::max(0, label.left());
        // Example: a box 200 px wide whose label starts 8 px in leaves 184 px for the caption.
        fits(name, splitAccessKey(f->get_Caption()).text, textWidth(w, f->get_Caption()), box->width() - 2 * margin);
        break;
      }
      case ControlKind::SSTab: {
        auto* t = static_cast<SSTab*>(c);
        QTabBar* bar = t->tabBar();
        for (int i = 0; i < t->get_Tabs(); ++i) {
          const QRect r = bar->tabRect(i);
          const std::string caption = t->get_TabCaption(i);
          // tabRect's right edge is inclusive, so a right of width - 1 still fits, and the fault
          // reports right + 1 as where the tab ends.
          if (r.right() >= bar->width())
            fault(name + " tab " + std::to_string(i), splitAccessKey(caption).text,
                  "ends at " + std::to_string(r.right() + 1) + " px, the strip at " + std::to_string(bar->width()) + " px");
        }
        break;
      }
      default: break;
    }
  }

  std::string form_;
};

}  // namespace

std::vector<std::string> CaptionFaults(Form& form) {
  Checker checker(form.Name());
  // Only the form's own window gets a font check here; the walk checks each control's font.
  if (!IsDesignedFont(form.window()->font())) checker.faults.push_back(form.Name() + ": the window is not drawn in the designed font");
  checker.walk(form.controlList());
  return checker.faults;
}

// A user control on its own has no window to check, so only its controls are walked, under the
// given name.
std::vector<std::string> CaptionFaults(UserControl& control, std::string_view name) {
  Checker checker{std::string(name)};
  checker.walk(control.controlList());
  return checker.faults;
}

void RecordCaptionCheck(Form& form) {
  const char* file = std::getenv("LONPLUG_CAPTION_FAULTS");
  if (!file || !*file) return;
  // The "checked" line is written even when there are no faults, so the file shows every form that
  // was checked.
  std::string lines = "checked " + form.Name() + "\n";
  for (const auto& f : CaptionFaults(form)) lines += "fault: " + f + "\n";
  // Appended in one write: the processes of a run share the file.
  const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // When the file cannot be opened the record is dropped without a message, and the form is not
  // affected.
  if (fd < 0) return;
  (void)!::write(fd, lines.data(), lines.size());
  ::close(fd);
}

}  // namespace ui
