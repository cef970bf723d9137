#pragma once
// The bytes of every network variable of one controller: a complete, plausible configuration
// and status by default, changed by a compact description. The demo network's controller and
// the test fixture are both made from it.
//
// Description, one setting a line ('#' starts a comment, blank lines are skipped):
//
//   nciQXC_cfg.profileType = 2
//   nciUIP01_03.input[0].name = "Supply Air"
//   nvoUIStatus01_12.input[0].value = 55.5
//   nviOccManCmd@2 = 1                        # a variable of another object: name@object
//   nciUserNames.user[0].enabled = 1
//
// A path without a field sets the variable's single value. Numbers are engineering values;
// texts go in double quotes.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qx740/layout/codec.h"

namespace qx740::layout {

struct NvImage {
  std::string name;
  int lm = 1;
  int snvt = 0;
  bool input = true;
  bool config = false;
  Bytes bytes;
};

class ControllerImage {
public:
  // The default controller; `location` is its nciLocation text.
  explicit ControllerImage(std::string_view location = "QX-1");

  const std::vector<NvImage>& variables() const { return vars_; }
  // Null when the controller has no such variable on that object.
  NvImage* find(std::string_view name, int lm);

  // Applies a description (above); std::invalid_argument naming the line and the setting on
  // the first line it cannot apply, with nothing of that line changed. The value of a secret
  // field (a password) never appears in the error: it names the field only.
  void apply(std::string_view description);
  // One setting: engineering value, or text for a text field.
  void set(std::string_view name, int lm, std::string_view path, double value);
  void setText(std::string_view name, int lm, std::string_view path, std::string_view text);
  double value(std::string_view name, int lm, std::string_view path) const;
  std::string text(std::string_view name, int lm, std::string_view path) const;

private:
  void add(const Variable& layout, int snvt = -1);
  void addPlain(std::string name, int lm, int snvt, int length, Bytes value = {});
  bool mentionsSecret(std::string_view target) const;
  Slot slotOf(std::string_view name, int lm, std::string_view path, NvImage** image) const;
  std::vector<NvImage> vars_;
  std::vector<Variable> layouts_;
};

}  // namespace qx740::layout
