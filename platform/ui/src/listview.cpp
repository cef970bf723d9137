/*
 * Implements image lists, list views with column headers and items, and tree views with nodes, all
 * over a QTreeWidget. Each collection owns its objects in a vector of unique_ptr, and each item or
 * node wraps one Qt row it points at. A reference (ItemRef) is either a 1-based int position or a
 * string key, resolved by findIn, and a missing one raises the matching error. Items and nodes
 * name their pictures by key in an attached ImageList, and the owner re-applies the icon whenever
 * that key or the attached list changes. Viewport mouse events become MouseDown, Click and
 * DblClick. Tree clicks and keyboard moves become NodeClick, finding the Node through an address
 * kept in the row's data.
 */
#include "ui/listview.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "internal.h"
#include "ui/guard.h"

namespace ui {

namespace {
// Each raises through com::Raise with its error code; being [[noreturn]], they can end a branch
// that has no value to return.
[[noreturn]] void outOfBounds() { com::Raise(errIndexOutOfBounds, "Index out of bounds"); }
[[noreturn]] void notFound() { com::Raise(errElementNotFound, "Element not found"); }
[[noreturn]] void notUnique() { com::Raise(errKeyNotUnique, "Key is not unique in collection"); }

// Position (0-based) of a reference in a keyed vector; -1 when missing.
template <class V, class KeyOf>
int findIn(const V& v, const ItemRef& ref, KeyOf keyOf) {
  // An int reference is 1-based. For a 5-element vector, 3 gives position 2, while 0 or 6 gives
  // -1.
  if (auto* i = std::get_if<int>(&ref)) return *i >= 1 && *i <= static_cast<int>(v.size()) ? *i - 1 : -1;
  const std::string& key = std::get<std::string>(ref);
  // Keys are matched in vector order. An empty key matches nothing, even an element whose key is
  // empty, so unkeyed elements can be reached only by position.
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!key.empty() && keyOf(*v[i]) == key) return static_cast<int>(i);
  return -1;
}
// The error for a reference that found nothing: a position out of range, or a key not there.
[[noreturn]] void missing(const ItemRef& ref) {
  // An int reference that missed raises out of bounds; a key that missed raises not found.
  if (std::holds_alternative<int>(ref)) outOfBounds();
  notFound();
}

// Alignment 1 is right and 2 is centre; 0 and any other value are left. Rows are always centred
// vertically.
Qt::Alignment qtAlignment(int a) {
  return (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The button as a bit value: left 1, right 2, middle 4, any other 0.
std::int16_t vbButton(Qt::MouseButton b) {
  return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

// The role under which each tree row keeps its Node's address as a quintptr. TreeView's click
// handlers and get_SelectedItem read it back.
constexpr int kNodeRole = Qt::UserRole + 1;

// A list row sorts its text without regard to letter case, as the list view of old did.
class ListRow : public QTreeWidgetItem {
public:
  bool operator<(const QTreeWidgetItem& other) const override {
    // This compares on the tree's current sort column, falling back to column 0 when the row is in
    // no tree.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    // Because the compare ignores case, "apple" sorts before "Banana".
    return QString::compare(text(column), other.text(column), Qt::CaseInsensitive) < 0;
  }
};

// A tree that knows when the user moves its current node with the keyboard.
class NodeTree : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;
  bool byKey() const { return byKey_; }

protected:
  void keyPressEvent(QKeyEvent* e) override {
    // The flag is set only while the base handler runs. A currentItemChanged raised during that
    // handler sees it set; one raised at any other time sees it clear.
    byKey_ = true;
    QTreeWidget::keyPressEvent(e);
    byKey_ = false;
  }

private:
  bool byKey_ = false;
};
}  // namespace

// ---- ImageList

int ImageList::find(const ItemRef& ref) const { return findIn(images_, ref, [](const ListImage& i) { return i.Key; }); }

// Each image's Index is its 1-based position. Every insert and remove runs this so the two stay
// equal.
void ImageList::renumber() {
  for (std::size_t i = 0; i < images_.size(); ++i) images_[i]->Index = static_cast<int>(i) + 1;
}

// Index 0 appends; 1 to Count+1 inserts before that position. With 3 images, index 2 goes to
// vector position 1 and the old second image becomes third. All checks come before any change, so
// a raise leaves the list as it was.
ListImage& ImageList::Add(int index, std::string_view key, const QPixmap& picture) {
  if (index < 0 || index > Count() + 1) outOfBounds();
  if (!key.empty() && find(std::string(key)) >= 0) notUnique();
  if (picture.isNull()) com::Raise(errInvalidPropertyValue, "Invalid picture");
  // The first image sets the list's size, but only while no width has been given. Later images
  // keep their own size and are scaled in picture().
  if (images_.empty() && width_ == 0) {
    width_ = picture.width();
    height_ = picture.height();
  }
  auto image = std::make_unique<ListImage>();
  image->Key = std::string(key);
  image->Picture = picture;
  auto pos = index == 0 ? images_.end() : images_.begin() + (index - 1);
  ListImage& ref = **images_.insert(pos, std::move(image));
  renumber();
  return ref;
}

// The resource becomes a pixmap through pixmapOf. Anything that is not a picture gives a null
// pixmap, which Add rejects as an invalid picture.
ListImage& ImageList::Add(int index, std::string_view key, const com::Ptr<com::Object>& picture) {
  return Add(index, key, pixmapOf(picture));
}

ListImage& ImageList::Item(const ItemRef& ref) {
  int i = find(ref);
  if (i < 0) missing(ref);
  return *images_[static_cast<std::size_t>(i)];
}
bool ImageList::Contains(const ItemRef& ref) const { return find(ref) >= 0; }
void ImageList::Remove(const ItemRef& ref) {
  int i = find(ref);
  if (i < 0) missing(ref);
  images_.erase(images_.begin() + i);
  renumber();
}
// The size is kept. The next Add therefore does not take its picture's size, because width_ is no
// longer 0.
void ImageList::Clear() { images_.clear(); }
void ImageList::put_ImageWidth(int pixels) {
  // Zero is allowed; a zero in either dimension turns off scaling in picture().
  if (pixels < 0) com::Raise(errInvalidPropertyValue, "Invalid property value");
  width_ = pixels;
}
void ImageList::put_ImageHeight(int pixels) {
  if (pixels < 0) com::Raise(errInvalidPropertyValue, "Invalid property value");
  height_ = pixels;
}
QPixmap ImageList::picture(const ItemRef& ref) {
  // An empty key gives a null pixmap without raising. Any other reference that finds nothing
  // raises through Item.
  if (auto* k = std::get_if<std::string>(&ref); k && k->empty()) return {};
  QPixmap p = Item(ref).Picture;
  // scaled ignores the aspect ratio here. A 32×24 picture in a 16×16 list becomes 16×16.
  if (width_ > 0 && height_ > 0 && p.size() != QSize(width_, height_)) p = p.scaled(width_, height_);
  return p;
}

// ---- ColumnHeader

int ColumnHeader::get_Index() const { return owner_->columnIndex(this); }
std::string ColumnHeader::get_Text() const {
  QTreeWidget* t = owner_->tree();
  // Index is 1-based and header sections are 0-based, hence the -1. An empty string comes back
  // when there is no tree.
  return t ? ss(t->headerItem()->text(get_Index() - 1)) : std::string();
}
void ColumnHeader::put_Text(std::string_view text) {
  if (QTreeWidget* t = owner_->tree()) t->headerItem()->setText(get_Index() - 1, qs(text));
}
double ColumnHeader::get_Width() const {
  QTreeWidget* t = owner_->tree();
  // width_ turns the section's pixel size into twips. With no tree the width reads 0.
  return t ? width_.get(t->header()->sectionSize(get_Index() - 1)) : 0;
}
void ColumnHeader::put_Width(double twips) {
  if (twips < 0) com::Raise(errInvalidPropertyValue, "Invalid property value");
  // The twips go through width_ even when there is no tree. Its pixel result sizes the section
  // only when there is one.
  const int px = width_.set(twips);
  if (QTreeWidget* t = owner_->tree()) t->header()->resizeSection(get_Index() - 1, px);
}

// ---- ListItem

int ListItem::get_Index() const { return owner_->itemIndex(this); }
std::string ListItem::get_Text() const { return ss(item_->text(0)); }
void ListItem::put_Text(std::string_view text) { item_->setText(0, qs(text)); }
std::string ListItem::get_SubItems(int i) const {
  // Valid indices run 1 to ColumnCount-1, so with 3 columns only 1 and 2 work. With 0 or 1 columns
  // the range is empty and every index raises.
  if (i < 1 || i >= std::max(1, owner_->ColumnCount())) com::Raise(errInvalidPropertyArrayIndex, "Invalid property array index");
  return ss(item_->text(i));
}
void ListItem::put_SubItems(int i, std::string_view text) {
  if (i < 1 || i >= std::max(1, owner_->ColumnCount())) com::Raise(errInvalidPropertyArrayIndex, "Invalid property array index");
  item_->setText(i, qs(text));
}
void ListItem::put_Icon(std::string_view key) {
  // Only the key is kept. applyIcon decides whether Icon or SmallIcon is shown, by which image
  // lists are attached.
  icon_ = std::string(key);
  owner_->applyIcon(*this);
}
void ListItem::put_SmallIcon(std::string_view key) {
  smallIcon_ = std::string(key);
  owner_->applyIcon(*this);
}
bool ListItem::get_Selected() const { return item_->isSelected(); }
void ListItem::put_Selected(bool on) {
  // Selecting also makes the row current. Deselecting only clears the row's selection.
  if (on) {
    owner_->tree()->setCurrentItem(item_);
  }
  item_->setSelected(on);
}
void ListItem::put_ForeColor(OleColor color) {
  foreColor_ = color;
  // The colour goes on every column, and always on column 0 even with no columns added.
  for (int c = 0; c < std::max(1, owner_->ColumnCount()); ++c) item_->setForeground(c, qtColor(color));
}
void ListItem::EnsureVisible() { owner_->tree()->scrollToItem(item_); }

// ---- ListView

ListView::ListView(QWidget* container) : ControlBase(new QTreeWidget(container), ControlKind::ListView) {
  // The list starts flat and single-select, with one blank column until AddColumn adds real ones.
  // Its viewport is watched so filterEvent sees its mouse events.
  QTreeWidget* t = tree();
  foreColor_ = vbWindowText;
  t->setRootIsDecorated(false);
  t->setUniformRowHeights(true);
  t->setItemsExpandable(false);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setColumnCount(1);
  t->headerItem()->setText(0, QString());
  t->header()->setStretchLastSection(false);
  t->header()->setSectionsClickable(true);
  watch(t->viewport());
  QObject::connect(t->header(), &QHeaderView::sectionClicked, lifetime(), guarded([this](int section) {
                     // A header section maps to the column at the same position. With no columns
                     // added, clicking the blank section 0 raises nothing.
                     if (section >= 0 && section < ColumnCount()) ColumnClick.raise(*columns_[static_cast<std::size_t>(section)]);
                   }));
}

ListView::~ListView() {
  // The items' widget rows go with the widget; the objects go first.
  items_.clear();
}

QTreeWidget* ListView::tree() const { return static_cast<QTreeWidget*>(widget_.data()); }

// The 1-based position of the column, or 0 when it is not in this view.
int ListView::columnIndex(const ColumnHeader* column) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].get() == column) return static_cast<int>(i) + 1;
  return 0;
}

// A duplicate non-empty key or an alignment outside 0 to 2 raises before the column is added.
// Width is applied last, after the Qt header has a section for the column.
ColumnHeader& ListView::AddColumn(std::string_view key, std::string_view text, double width, int alignment) {
  if (!key.empty() && findIn(columns_, std::string(key), [](const ColumnHeader& c) { return c.key_; }) >= 0) notUnique();
  if (alignment < 0 || alignment > 2) com::Raise(errInvalidPropertyValue, "Invalid property value");
  columns_.push_back(std::unique_ptr<ColumnHeader>(new ColumnHeader(this, std::string(key), alignment)));
  ColumnHeader& c = *columns_.back();
  // n is the new column's 1-based index, so its Qt section is n-1.
  const int n = ColumnCount();
  if (widget_) {
    tree()->setColumnCount(n);
    tree()->headerItem()->setText(n - 1, qs(text));
    tree()->headerItem()->setTextAlignment(n - 1, qtAlignment(alignment));
  }
  c.put_Width(width);
  return c;
}

ColumnHeader& ListView::Column(const ItemRef& ref) {
  int i = findIn(columns_, ref, [](const ColumnHeader& c) { return c.key_; });
  if (i < 0) missing(ref);
  return *columns_[static_cast<std::size_t>(i)];
}

void ListView::ClearColumns() {
  columns_.clear();
  if (widget_) {
    // This goes back to the constructor's single blank column.
    tree()->setColumnCount(1);
    tree()->headerItem()->setText(0, QString());
  }
}

int ListView::itemIndex(const ListItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i) + 1;
  return 0;
}

int ListView::findItem(const ItemRef& ref) const { return findIn(items_, ref, [](const ListItem& i) { return i.key_; }); }

// Index 0 appends; 1 to ItemCount+1 inserts before that position. The Qt row and the ListItem go
// in at the same position, so items_ matches the tree's top-level order at that moment.
ListItem& ListView::AddItem(int index, std::string_view key, std::string_view text, std::string_view icon, std::string_view smallIcon) {
  if (!widget_) com::Raise(errElementNotFound, "The list view has gone");
  if (index < 0 || index > ItemCount() + 1) outOfBounds();
  if (!key.empty() && findItem(std::string(key)) >= 0) notUnique();
  auto* row = new ListRow;
  row->setText(0, qs(text));
  // The first column is always left-aligned; other columns take their header's alignment.
  for (std::size_t c = 0; c < columns_.size(); ++c) row->setTextAlignment(static_cast<int>(c), qtAlignment(c == 0 ? 0 : columns_[c]->alignment_));
  // With 4 items, index 0 gives position 4, the end, and index 2 gives position 1.
  const int pos = index == 0 ? ItemCount() : index - 1;
  tree()->insertTopLevelItem(pos, row);
  auto item = std::unique_ptr<ListItem>(new ListItem(this, row, std::string(key)));
  ListItem& ref = **items_.insert(items_.begin() + pos, std::move(item));
  ref.icon_ = std::string(icon);
  ref.smallIcon_ = std::string(smallIcon);
  applyIcon(ref);
  // In a sorted list the new row moves to its sorted place, whatever index was asked for.
  if (sorted_) applySort();
  return ref;
}

void ListView::applyIcon(ListItem& item) {
  // An attached small image list wins, and the SmallIcon key is used with it; otherwise the Icon
  // key and the large list are used.
  ImageList* list = smallIcons_ ? smallIcons_ : icons_;
  const std::string& key = smallIcons_ ? item.smallIcon_ : item.icon_;
  // No list, an empty key or a key not in the list clears the icon rather than raising.
  if (list && !key.empty() && list->Contains(key))
    item.item_->setIcon(0, QIcon(list->picture(key)));
  else
    item.item_->setIcon(0, QIcon());
}

void ListView::put_SmallIcons(ImageList* images) {
  smallIcons_ = images;
  // Every item is re-applied, since the choice of list and key changes for all of them.
  for (auto& i : items_) applyIcon(*i);
}

ListItem& ListView::Item(const ItemRef& ref) {
  int i = findItem(ref);
  if (i < 0) missing(ref);
  return *items_[static_cast<std::size_t>(i)];
}

ListItem* ListView::FindItem(std::string_view key) {
  // This returns null instead of raising when the key is missing; an empty key always gives null.
  int i = findItem(std::string(key));
  return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

void ListView::RemoveItem(const ItemRef& ref) {
  int i = findItem(ref);
  if (i < 0) missing(ref);
  auto it = items_.begin() + i;
  // Deleting the QTreeWidgetItem takes it out of the tree; the ListItem that pointed at it is
  // dropped right after.
  delete (*it)->item_;
  items_.erase(it);
}

void ListView::ClearItems() {
  // The objects go first; the Qt rows are cleared only while the widget still exists.
  items_.clear();
  if (widget_) tree()->clear();
}

ListItem* ListView::get_SelectedItem() const {
  if (!widget_) return nullptr;
  const auto sel = tree()->selectedItems();
  if (sel.isEmpty()) return nullptr;
  // The first selected row is matched to its ListItem; a row with no ListItem gives null.
  for (auto& i : items_)
    if (i->item_ == sel.first()) return i.get();
  return nullptr;
}

void ListView::putref_SelectedItem(ListItem* item) {
  if (!widget_) return;
  if (item) {
    // Going through put_Selected makes the item current as well as selected.
    item->put_Selected(true);
  } else {
    tree()->clearSelection();
  }
}

ListItem* ListView::HitTest(double x, double y) const {
  if (!widget_) return nullptr;
  // x and y are twips relative to the control. They are turned into pixels and then viewport
  // coordinates, because itemAt takes viewport points, so the header's height is taken into
  // account.
  QPoint p = tree()->viewport()->mapFrom(tree(), QPoint(pixelsFromTwips(x), pixelsFromTwips(y)));
  QTreeWidgetItem* hit = tree()->itemAt(p);
  for (auto& i : items_)
    if (i->item_ == hit) return i.get();
  return nullptr;
}

void ListView::put_SortKey(int column) {
  // Only negative columns are refused here.
  if (column < 0) com::Raise(errInvalidPropertyValue, "Invalid property value");
  sortKey_ = column;
  if (sorted_) applySort();
}
void ListView::put_SortOrder(int order) {
  if (order != lvwAscending && order != lvwDescending) com::Raise(errInvalidPropertyValue, "Invalid property value");
  sortOrder_ = order;
  if (sorted_) applySort();
}
void ListView::put_Sorted(bool on) {
  sorted_ = on;
  // Turning sorting off hides the indicator but leaves the rows in their present order.
  if (widget_) tree()->header()->setSortIndicatorShown(on);
  if (on) applySort();
}

// The list stays in the order asked for; items keep their index, as VB's do once sorted.
void ListView::applySort() {
  if (!widget_) return;
  const Qt::SortOrder order = sortOrder_ == lvwDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
  // Only Qt rows move, compared by ListRow's case-insensitive order; items_ keeps its order.
  tree()->sortItems(sortKey_, order);
  tree()->header()->setSortIndicator(sortKey_, order);
}

void ListView::Refresh() {
  if (widget_) widget_->repaint();
}

bool ListView::filterEvent(QObject* target, QEvent* event) {
  // Nothing is consumed here: every event still goes on to ControlBase::filterEvent.
  if (widget_ && target == tree()->viewport()) {
    // The cast is done before the type is checked, but m is read only in the mouse cases.
    auto* m = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        // The point is turned from viewport into control coordinates, the same frame HitTest
        // takes.
        const QPoint p = tree()->mapFrom(tree()->viewport(), m->position().toPoint());
        // Shift is 1, Ctrl 2 and Alt 4, so Shift+Alt gives 5.
        std::int16_t shift = static_cast<std::int16_t>(((m->modifiers() & Qt::ShiftModifier) ? 1 : 0) |
                                                       ((m->modifiers() & Qt::ControlModifier) ? 2 : 0) |
                                                       ((m->modifiers() & Qt::AltModifier) ? 4 : 0));
        MouseDown.raise(vbButton(m->button()), shift, twipsFromPixels(p.x()), twipsFromPixels(p.y()));
        break;
      }
      case QEvent::MouseButtonRelease:
        if (m->button() == Qt::LeftButton) {
          // Qt sends press, release, double click, release. Skipping the release after the double
          // click gives Click then DblClick, not two Clicks.
          if (afterDouble_)
            afterDouble_ = false;
          else
            Click.raise();
        }
        break;
      case QEvent::MouseButtonDblClick:
        if (m->button() == Qt::LeftButton) {
          afterDouble_ = true;
          DblClick.raise();
        }
        break;
      default: break;
    }
  }
  return ControlBase::filterEvent(target, event);
}

// ---- Node

std::string Node::get_Text() const { return ss(item_->text(0)); }
void Node::put_Text(std::string_view text) { item_->setText(0, qs(text)); }
void Node::put_Image(std::string_view key) {
  image_ = std::string(key);
  owner_->applyImage(*this);
}
bool Node::get_Selected() const { return item_->isSelected(); }
void Node::put_Selected(bool on) {
  // The flag tells TreeView's currentItemChanged handler that this change comes from code, so it
  // raises no NodeClick.
  owner_->settingSelection_ = true;
  if (on) owner_->tree()->setCurrentItem(item_);
  item_->setSelected(on);
  owner_->settingSelection_ = false;
}
bool Node::get_Expanded() const { return item_->isExpanded(); }
void Node::put_Expanded(bool on) { item_->setExpanded(on); }
int Node::get_Children() const { return item_->childCount(); }
int Node::get_Index() const {
  // The position is 1-based in nodes_, which is add order rather than tree order; 0 when not
  // found.
  for (std::size_t i = 0; i < owner_->nodes_.size(); ++i)
    if (owner_->nodes_[i].get() == this) return static_cast<int>(i) + 1;
  return 0;
}
void Node::EnsureVisible() { owner_->tree()->scrollToItem(item_); }

// ---- TreeView

TreeView::TreeView(QWidget* container) : ControlBase(new NodeTree(container), ControlKind::TreeView) {
  // NodeTree lets the current-item handler tell keyboard moves apart. itemClicked covers mouse
  // clicks.
  QTreeWidget* t = tree();
  foreColor_ = vbWindowText;
  t->setHeaderHidden(true);
  t->setColumnCount(1);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(t, &QTreeWidget::itemClicked, lifetime(), guarded([this](QTreeWidgetItem* item, int) {
                     if (auto* n = item ? reinterpret_cast<Node*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr)
                       NodeClick.raise(*n);
                   }));
  // The user's selection by the keyboard is a NodeClick too; code that selects raises none.
  QObject::connect(t, &QTreeWidget::currentItemChanged, lifetime(), guarded([this](QTreeWidgetItem* item, QTreeWidgetItem*) {
                     // Mouse moves are left to itemClicked, so one click never raises NodeClick
                     // twice.
                     if (settingSelection_ || !static_cast<NodeTree*>(tree())->byKey()) return;
                     if (auto* n = item ? reinterpret_cast<Node*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr)
                       NodeClick.raise(*n);
                   }));
}

TreeView::~TreeView() { nodes_.clear(); }

QTreeWidget* TreeView::tree() const { return static_cast<QTreeWidget*>(widget_.data()); }

int TreeView::findNode(const ItemRef& ref) const { return findIn(nodes_, ref, [](const Node& n) { return n.key_; }); }

// A duplicate key or a relationship outside tvwFirst to tvwChild raises before anything is
// created. With no relative the node goes to the top level, whatever the relationship is.
Node& TreeView::Add(Node* relative, int relationship, std::string_view key, std::string_view text, std::string_view image) {
  if (!widget_) com::Raise(errElementNotFound, "The tree view has gone");
  if (!key.empty() && findNode(std::string(key)) >= 0) notUnique();
  if (relationship < tvwFirst || relationship > tvwChild) com::Raise(errInvalidPropertyValue, "Invalid property value");
  auto* row = new QTreeWidgetItem;
  row->setText(0, qs(text));
  Node* parent = nullptr;
  if (!relative) {
    tree()->addTopLevelItem(row);
  } else if (relationship == tvwChild) {
    parent = relative;
    // A child always goes after any existing children.
    relative->item_->addChild(row);
  } else {
    parent = relative->parent_;
    QTreeWidgetItem* p = parent ? parent->item_ : tree()->invisibleRootItem();
    const int at = p->indexOfChild(relative->item_);
    // Siblings are placed among the relative's parent's children. With the relative at child 2,
    // tvwNext gives position 3; a relationship other than first, last, next or child gives 2,
    // before the relative.
    const int pos = relationship == tvwFirst ? 0 : relationship == tvwLast ? p->childCount() : relationship == tvwNext ? at + 1 : at;
    p->insertChild(pos, row);
  }
  nodes_.push_back(std::unique_ptr<Node>(new Node(this, parent, row, std::string(key))));
  Node& n = *nodes_.back();
  // The Node lives on the heap under its unique_ptr, so the address in the row stays valid while
  // the node is in nodes_.
  row->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&n)));
  n.image_ = std::string(image);
  applyImage(n);
  return n;
}

void TreeView::applyImage(Node& node) {
  // No list, an empty key or a key not in the list clears the icon instead of raising.
  if (images_ && !node.image_.empty() && images_->Contains(node.image_))
    node.item_->setIcon(0, QIcon(images_->picture(node.image_)));
  else
    node.item_->setIcon(0, QIcon());
}

void TreeView::put_ImageList(ImageList* images) {
  images_ = images;
  // Every node is re-applied, so a new list, or none, shows at once.
  for (auto& n : nodes_) applyImage(*n);
}

Node& TreeView::Item(const ItemRef& ref) {
  int i = findNode(ref);
  if (i < 0) missing(ref);
  return *nodes_[static_cast<std::size_t>(i)];
}

Node* TreeView::FindNode(std::string_view key) {
  // This returns null instead of raising when the key is missing; an empty key always gives null.
  int i = findNode(std::string(key));
  return i < 0 ? nullptr : nodes_[static_cast<std::size_t>(i)].get();
}

// A node goes with everything below it.
void TreeView::removeAt(std::size_t index) {
  Node* gone = nodes_[index].get();
  // Children go first, scanning from the end. A recursive call can remove several nodes, so i is
  // checked against the current size.
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    if (i < nodes_.size() && nodes_[i]->parent_ == gone) removeAt(i);
  }
  // The node is found again by pointer, since the removals above may have moved it.
  auto it = std::find_if(nodes_.begin(), nodes_.end(), [gone](auto& n) { return n.get() == gone; });
  // Deleting the row also takes it out of the tree; its child rows were already deleted with their
  // nodes.
  delete gone->item_;
  nodes_.erase(it);
}

void TreeView::Remove(const ItemRef& ref) {
  int i = findNode(ref);
  if (i < 0) missing(ref);
  removeAt(static_cast<std::size_t>(i));
}

void TreeView::Clear() {
  // The objects go first; the Qt rows are cleared only while the widget still exists.
  nodes_.clear();
  if (widget_) tree()->clear();
}

Node* TreeView::get_SelectedItem() const {
  if (!widget_) return nullptr;
  const auto sel = tree()->selectedItems();
  if (sel.isEmpty()) return nullptr;
  // The Node comes straight from the address the row keeps under kNodeRole.
  return reinterpret_cast<Node*>(sel.first()->data(0, kNodeRole).value<quintptr>());
}

void TreeView::putref_SelectedItem(Node* node) {
  if (!widget_) return;
  // Going through put_Selected makes the node current, and its flag keeps this from raising
  // NodeClick.
  if (node)
    node->put_Selected(true);
  else
    tree()->clearSelection();
}

void TreeView::Refresh() {
  if (widget_) widget_->repaint();
}

}  // namespace ui
