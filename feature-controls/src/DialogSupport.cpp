#include "DialogSupport.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>

#include "MCommonCEAPI.h"
#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace LNS_CEA_QX740r03_CTL {

void LocaliseDialog(ui::Form& form, ui::Label& title) {
  LoadControlResStrings(form.controlList());
  form.put_Caption(title.get_Caption());
}

void CancelOnEscape(ui::Form& form, ui::CommandButton& button) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), form.window());
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, form.window(), ui::guarded([&button] {
                     if (button.get_Visible() && button.get_Enabled()) button.put_Value(true);
                   }));
}

}  // namespace LNS_CEA_QX740r03_CTL
