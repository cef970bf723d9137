#pragma once
// The common controls that list things: image list, list view (report style) and tree view,
// with the VB members the system uses. Collections count from 1 and take a text key wherever
// VB's do (keys compare exactly, as the common controls compare them). Their errors are the
// common controls' own: 35600 index out of bounds, 35601 element not found, 35602 key not
// unique; a property index out of range is 381.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QPixmap>

#include "com/event.h"
#include "com/object.h"
#include "ui/controls.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

constexpr std::int32_t errIndexOutOfBounds = 35600;
constexpr std::int32_t errElementNotFound = 35601;
constexpr std::int32_t errKeyNotUnique = 35602;

// An item of a collection by position (from 1) or by key.
using ItemRef = std::variant<int, std::string>;

// ---- Image list (no window of its own)

struct ListImage {
  int Index = 0;
  std::string Key;
  QPixmap Picture;
};

class ImageList {
public:
  ImageList() = default;
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  // ListImages.Add: index 0 appends.
  ListImage& Add(int index, std::string_view key, const QPixmap& picture);
  // The picture as a bitmap or icon resource (res::LoadResPicture).
  ListImage& Add(int index, std::string_view key, const com::Ptr<com::Object>& picture);
  ListImage& Item(const ItemRef& ref);
  bool Contains(const ItemRef& ref) const;
  void Remove(const ItemRef& ref);
  void Clear();
  int Count() const { return static_cast<int>(images_.size()); }
  // The size of every image in pixels (taken from the first image added when not set).
  int get_ImageWidth() const { return width_; }
  int get_ImageHeight() const { return height_; }
  void put_ImageWidth(int pixels);
  void put_ImageHeight(int pixels);
  // The picture of an image by key or position; a null pixmap for an empty reference.
  QPixmap picture(const ItemRef& ref);

private:
  int find(const ItemRef& ref) const;  // -1 when missing
  void renumber();
  std::vector<std::unique_ptr<ListImage>> images_;
  int width_ = 0, height_ = 0;
};

// ---- List view (report style)

class ListView;

class ColumnHeader {
public:
  int get_Index() const;
  const std::string& get_Key() const { return key_; }
  std::string get_Text() const;
  void put_Text(std::string_view text);
  // Twips.
  double get_Width() const;
  void put_Width(double twips);
  // 0 left, 1 right, 2 centre.
  int get_Alignment() const { return alignment_; }

private:
  friend class ListView;
  ColumnHeader(ListView* owner, std::string key, int alignment) : owner_(owner), key_(std::move(key)), alignment_(alignment) {}
  ListView* owner_;
  std::string key_;
  int alignment_;
  TwipLength width_;
};

class ListItem {
public:
  int get_Index() const;
  const std::string& get_Key() const { return key_; }
  std::string get_Text() const;
  void put_Text(std::string_view text);
  // Sub-item i (1 to the number of columns - 1); another index is 381.
  std::string get_SubItems(int i) const;
  void put_SubItems(int i, std::string_view text);
  std::string get_Icon() const { return icon_; }
  void put_Icon(std::string_view key);
  std::string get_SmallIcon() const { return smallIcon_; }
  void put_SmallIcon(std::string_view key);
  bool get_Selected() const;
  void put_Selected(bool on);
  OleColor get_ForeColor() const { return foreColor_; }
  void put_ForeColor(OleColor color);
  void EnsureVisible();
  QTreeWidgetItem* item() const { return item_; }

private:
  friend class ListView;
  ListItem(ListView* owner, QTreeWidgetItem* item, std::string key) : owner_(owner), item_(item), key_(std::move(key)) {}
  ListView* owner_;
  QTreeWidgetItem* item_;
  std::string key_;
  std::string icon_, smallIcon_;
  OleColor foreColor_ = vbWindowText;
};

enum ListViewConstants : int { lvwAscending = 0, lvwDescending = 1, lvwReport = 3 };

class ListView : public ControlBase {
public:
  explicit ListView(QWidget* container);
  ~ListView() override;
  QTreeWidget* tree() const;

  // ColumnHeaders
  ColumnHeader& AddColumn(std::string_view key, std::string_view text, double width = 1440, int alignment = 0);
  ColumnHeader& Column(const ItemRef& ref);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  void ClearColumns();

  // ListItems; index 0 appends.
  ListItem& AddItem(int index, std::string_view key, std::string_view text, std::string_view icon = {}, std::string_view smallIcon = {});
  ListItem& Item(const ItemRef& ref);
  ListItem* FindItem(std::string_view key);  // null when missing (no error)
  int ItemCount() const { return static_cast<int>(items_.size()); }
  void RemoveItem(const ItemRef& ref);
  void ClearItems();

  // The selected item (null for none); Set SelectedItem = Nothing deselects.
  ListItem* get_SelectedItem() const;
  void putref_SelectedItem(ListItem* item);
  // The item at a point of the control, in twips (null for none).
  ListItem* HitTest(double x, double y) const;
  int get_SortKey() const { return sortKey_; }
  void put_SortKey(int column);
  int get_SortOrder() const { return sortOrder_; }
  void put_SortOrder(int order);
  bool get_Sorted() const { return sorted_; }
  void put_Sorted(bool on);
  void put_Icons(ImageList* images) { icons_ = images; }
  void put_SmallIcons(ImageList* images);
  void Refresh();

  com::Event<ColumnHeader&> ColumnClick;
  com::Event<> Click;
  com::Event<> DblClick;
  // Button (1 left, 2 right, 4 middle), shift bits, x and y in twips.
  com::Event<std::int16_t, std::int16_t, double, double> MouseDown;

protected:
  bool filterEvent(QObject* target, QEvent* event) override;

private:
  friend class ListItem;
  friend class ColumnHeader;
  int columnIndex(const ColumnHeader* column) const;
  int itemIndex(const ListItem* item) const;
  int findItem(const ItemRef& ref) const;
  void applySort();
  void applyIcon(ListItem& item);
  std::vector<std::unique_ptr<ColumnHeader>> columns_;
  std::vector<std::unique_ptr<ListItem>> items_;
  int sortKey_ = 0;
  int sortOrder_ = lvwAscending;
  bool sorted_ = false;
  ImageList* icons_ = nullptr;
  ImageList* smallIcons_ = nullptr;
  bool afterDouble_ = false;
};

// ---- Tree view

class TreeView;

class Node {
public:
  const std::string& get_Key() const { return key_; }
  std::string get_Text() const;
  void put_Text(std::string_view text);
  std::string get_Image() const { return image_; }
  void put_Image(std::string_view key);
  bool get_Selected() const;
  void put_Selected(bool on);
  bool get_Expanded() const;
  void put_Expanded(bool on);
  Node* get_Parent() const { return parent_; }
  int get_Children() const;
  int get_Index() const;
  void EnsureVisible();
  QTreeWidgetItem* item() const { return item_; }

private:
  friend class TreeView;
  Node(TreeView* owner, Node* parent, QTreeWidgetItem* item, std::string key)
      : owner_(owner), parent_(parent), item_(item), key_(std::move(key)) {}
  TreeView* owner_;
  Node* parent_;
  QTreeWidgetItem* item_;
  std::string key_;
  std::string image_;
};

enum TreeRelationshipConstants : int { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

class TreeView : public ControlBase {
public:
  explicit TreeView(QWidget* container);
  ~TreeView() override;
  QTreeWidget* tree() const;

  // Nodes.Add: relative null adds a root node (at the end); else relationship to it.
  Node& Add(Node* relative, int relationship, std::string_view key, std::string_view text, std::string_view image = {});
  Node& Item(const ItemRef& ref);
  Node* FindNode(std::string_view key);  // null when missing (no error)
  int Count() const { return static_cast<int>(nodes_.size()); }
  void Remove(const ItemRef& ref);
  void Clear();
  Node* get_SelectedItem() const;
  void putref_SelectedItem(Node* node);
  void put_ImageList(ImageList* images);
  void Refresh();

  // The user clicked a node, or moved the selection to it with the keyboard (not when code
  // selects it).
  com::Event<Node&> NodeClick;

private:
  friend class Node;
  int findNode(const ItemRef& ref) const;
  void applyImage(Node& node);
  void removeAt(std::size_t index);
  std::vector<std::unique_ptr<Node>> nodes_;
  ImageList* images_ = nullptr;
  bool settingSelection_ = false;
};

}  // namespace ui
