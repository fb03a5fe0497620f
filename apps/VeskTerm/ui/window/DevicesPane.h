#pragma once

#include <QGroupBox>

class Prompter;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class Site;
class SiteDevice;

/// The Devices list of an open site, beside the product pages: "All devices" first, then one row per
/// device with its name, product, connection and state. Several devices can be selected: they are
/// the site's selection, which the group commands go to. The row in focus is what the window shows
/// (ShowDevice). Under the list: Add, Edit, Duplicate and Remove, "Set Clock…", and the watch with
/// its period.
class DevicesPane : public QGroupBox {
    Q_OBJECT
public:
    enum Column { NameColumn, ProductColumn, ConnectionColumn, StateColumn, ColumnCount };
    static inline const QString kAllDevices = QStringLiteral("All devices");

    DevicesPane(Prompter& prompter, QWidget* parent = nullptr);
    ~DevicesPane() override;

    /// Shows the site's devices (null: none, and the pane is hidden). The site must outlive the pane or
    /// be replaced first.
    void SetSite(Site* site);
    Site* CurrentSite() const { return m_site; }

    QTreeWidget* List() const { return m_list; }
    /// The list's row of a device (0 is "All devices"), or null.
    QTreeWidgetItem* RowOf(int deviceIndex) const;
    /// Puts the focus row on a device (-1: "All devices") and selects it alone.
    void ShowRow(int deviceIndex);
    /// The device of the focus row; null for "All devices" or no row.
    SiteDevice* ShownDevice() const;

    /// Asks for a new device (name, product, connection) and adds it.
    void AddDevice();
    /// Edits the focus row's device in the device dialog.
    void EditDevice();
    /// Edits the focus row's device's connection in Connection Setup (Config › Connection).
    void EditConnection();
    void DuplicateDevice();
    /// Removes the selected devices after one confirmation.
    void RemoveDevices();
    /// "Set Clock…": the PC's time and date to each selected device.
    void SetClock();

signals:
    /// The row in focus changed: show this device (null: the All devices log).
    void ShowDevice(SiteDevice* device);

private:
    void Rebuild();
    void FillRow(QTreeWidgetItem& row, const SiteDevice& device) const;
    void InsertRow(int deviceIndex);
    void OnSelectionChanged();
    void OnCurrentChanged();
    void UpdateButtons();
    void ShowWatch();
    std::vector<int> SelectedIndexes() const;

    Prompter& m_prompter;
    Site* m_site = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_duplicate = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_setClock = nullptr;
    QCheckBox* m_watch = nullptr;
    QSpinBox* m_watchPeriod = nullptr;
    bool m_rebuilding = false;
};
