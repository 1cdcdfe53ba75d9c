#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace yarrowin::ui {

/// The entries of a list box of the main window as the model of its view: the core's byte
/// strings (in the local 8-bit encoding), each turned into Qt's text only when the view shows
/// it or asks for it, so that a list of thousands of models is filled in one step. The entries
/// read and behave as a QListWidget's do.
class ListBoxItems final : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  /// Replaces every entry by `items`, in their order.
  void SetItems(std::vector<std::string> items);
  /// Appends `item` as the last entry.
  void Append(std::string item);
  /// Deletes the entry at `row`, if there is one.
  void Delete(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  /// The text of an entry for the display and edit roles; nothing else.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  /// An entry's flags, those of a QListWidget's entry.
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<std::string> items_;
};

}  // namespace yarrowin::ui
