#pragma once
// The cool bar's bands in rows: each band at its own width, left to right in order of position,
// and a band that would pass the bar's right edge starts a new row, so that every band stays
// whole and reachable however narrow the window is. The bar is as tall as its rows.
#include <QLayout>
#include <QList>

namespace braxel {

class BandFlow : public QLayout {
public:
    explicit BandFlow(QWidget *parent, int spacing);
    ~BandFlow() override;

    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    // Lays the shown bands out in `rect` (moving them when `apply`); returns the height used.
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_;
    int gap_;
};

}  // namespace braxel
