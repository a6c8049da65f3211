#pragma once
// The atmosphere dialog's window (formAtmsEffect): the colour button and the intensity's up-down,
// in one frame; the logic is AtmosphereDialog's.
#include <QDialog>

#include "lights/atmosphere.h"

class QPushButton;
class QTimer;
class QToolButton;

namespace braxel {

class AtmosphereWindow : public QDialog, public AtmosphereView {
    Q_OBJECT
public:
    explicit AtmosphereWindow(QWidget *owner);

    // AtmosphereView
    void set_colour(int colour) override;
    void close() override { reject(); }
    void run(AtmosphereDialog &dialog) override;

    // The logic the controls reach while shown (run sets it for its modal run).
    void attach(AtmosphereDialog *dialog) { dialog_ = dialog; }
    // The up-down's value: the signed steps since the press of an arrow, 0 at rest.
    int updown_value() const { return value_; }
    QToolButton *arrow(bool up) const { return up ? up_ : down_; }
    // An arrow pressed, one repeat while held, the release.
    void press(int direction);
    void repeat();
    void release();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void changed();

    AtmosphereDialog *dialog_ = nullptr;
    QPushButton *cmdColor_ = nullptr;
    QToolButton *up_ = nullptr, *down_ = nullptr;
    QTimer *timer_ = nullptr;
    int value_ = 0, direction_ = 0;
};

}  // namespace braxel
