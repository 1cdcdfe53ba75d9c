/*
 * Keeps a list of byte strings as a flat Qt model, wrapping each change in the begin/end calls
 * that keep attached views in step.
 */
#include "ui/qt/list_box_items.h"

#include <utility>

namespace yarrowin::ui {

void ListBoxItems::SetItems(std::vector<std::string> items) {
  // A reset invalidates persistent indexes, so a view loses its selection and current entry.
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

void ListBoxItems::Append(std::string item) {
  const int row = rowCount();
  // First and last new row are the same: with three entries, both are 3.
  beginInsertRows(QModelIndex(), row, row);
  items_.push_back(std::move(item));
  endInsertRows();
}

void ListBoxItems::Delete(int row) {
  // Row -1 or one past the end changes nothing.
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows(QModelIndex(), row, row);
  items_.erase(items_.begin() + row);
  endRemoveRows();
}

int ListBoxItems::rowCount(const QModelIndex& parent) const {
  // Entries have no children.
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ListBoxItems::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const std::string& item = items_[static_cast<std::size_t>(index.row())];
  // Decoded only for display; items_ keeps the original bytes.
  return QString::fromLocal8Bit(item.data(), static_cast<qsizetype>(item.size()));
}

Qt::ItemFlags ListBoxItems::flags(const QModelIndex& index) const {
  // As a QListWidget's: between the entries a drop would be taken (no list here takes any).
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

}  // namespace yarrowin::ui
