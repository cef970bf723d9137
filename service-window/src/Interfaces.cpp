// Out-of-line destructors, so that each interface's type information exists once, in this
// library.
#include "IPindleMainForm.h"
#include "IPindleTree.h"
#include "IPindleWorkspaceView.h"

namespace LNSPindleD5Proxy {

IPindleMainForm::~IPindleMainForm() = default;
IPindleTree::~IPindleTree() = default;
IPindleWorkspaceView::~IPindleWorkspaceView() = default;

}  // namespace LNSPindleD5Proxy
