#pragma once
// A check of a window's layout as the user sees it: every visible control at least as large as
// its size hints ask (the smallest size its layout could give it without cutting its content),
// wholly inside its parent, and clear of its visible siblings. Deliberate overlays and the content
// of sliding panels are exceptions, each named with its reason. Composite controls of the toolkit
// (spin boxes, combo boxes, lists, tab bars, tool buttons) are checked as a whole, not inside.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace braxel::test {

struct LayoutExceptions {
    // Panels whose children are deliberately larger than they are and slide inside them (the
    // content of a panel with a scroll bar of its own); the content must then come with its
    // scroll bar: panel name -> scroll handle name.
    std::vector<std::pair<std::string, std::string>> sliding;
    // Pairs of siblings that lie over each other on purpose (a scroll handle over its track).
    std::vector<std::pair<std::string, std::string>> overlays;
    // Controls drawn smaller than their hints on purpose (a colour swatch without text).
    std::set<std::string> sized;
};

// The exceptions of the editor's own windows, each with its reason.
inline LayoutExceptions editor_layout_exceptions() {
    LayoutExceptions e;
    // The mode panels of the edit-group tab and the camera and light panels are taller than
    // the room left for them and slide under their clipping panels, moved by a scroll handle.
    e.sliding = {{"frmEditGrpsDummy", "imgGrpScrollBarHandle"},
                 {"frmContainerDummy", "imgCamScrollHandle"},
                 {"frmLightDummy", "imgLightScrollBarHandle"}};
    // A scroll handle lies over its track. The focus frame lies around and under the focused
    // viewport, and so under the splitter handles beside it. The splitter handles are grab strips over the gaps between the viewports, wider
    // than the gaps so that they are easy to catch, the centre one over the crossing of the others.
    e.overlays = {{"shpFocus", "picWindow*"}, {"shpFocus", "imgSplitter*"},
                  {"imgSplitter*", "picWindow*"}, {"imgSplitter*", "imgSplitter*"},
                  {"imgGrpScrollBarHandle", "imgGrpScrollBar"},
                  {"imgCamScrollHandle", "imgCamScrollBar"},
                  {"imgLightScrollBarHandle", "imgLightScrollBar"}};
    // Colour swatches: buttons without a caption whose face is the colour they choose.
    e.sized = {"cmdLightColor", "cmdGrpClr", "cmdPoltextureTransparentClr", "cmdClr"};
    return e;
}

namespace layout_detail {

inline QString name_of(const QWidget *w) {
    QString n = w->objectName();
    if (n.isEmpty()) n = QString("<%1>").arg(w->metaObject()->className());
    return n;
}

inline QString path_of(const QWidget *w, const QWidget *root) {
    QString p = name_of(w);
    for (const QWidget *up = w->parentWidget(); up && up != root; up = up->parentWidget()) p = name_of(up) + "/" + p;
    return p;
}

// The toolkit's own parts of a control; a tab widget's tab bar is checked like any control (its
// tabs must show their whole captions).
inline bool internal(const QWidget *w) { return w->objectName().startsWith("qt_") && !qobject_cast<const QTabBar *>(w); }

// Controls checked as a whole: their insides are the toolkit's.
inline bool leaf(const QWidget *w) {
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QToolButton *>(w) || qobject_cast<const QMenuBar *>(w) ||
           w->inherits("twirlex::Spinner");
}

// The least size the widget's hints allow: the minimum size hint along a direction in which its
// policy lets it shrink, else the size hint; a toolbar needs room for every button (a narrower
// one hides buttons behind its extension arrow), a tab bar for every whole tab. An explicit maximum caps what can be asked.
inline QSize least_size(const QWidget *w) {
    QSize hint = w->sizeHint(), small = w->minimumSizeHint();
    if (qobject_cast<const QToolBar *>(w) || qobject_cast<const QTabBar *>(w)) small = hint;
    QSizePolicy p = w->sizePolicy();
    int width = (p.horizontalPolicy() & QSizePolicy::ShrinkFlag) ? small.width() : hint.width();
    int height = (p.verticalPolicy() & QSizePolicy::ShrinkFlag) ? small.height() : hint.height();
    if (p.horizontalPolicy() == QSizePolicy::Ignored) width = 0;
    if (p.verticalPolicy() == QSizePolicy::Ignored) height = 0;
    // A word-wrapped label may trade width for height.
    if (auto *label = qobject_cast<const QLabel *>(w); label && label->wordWrap()) {
        width = 0;
        height = label->heightForWidth(w->width());
    }
    // Two allowances for what the style asks beyond the content: it widens every captioned push
    // button to 80 pixels, and gives one-line text controls room for focus frames and padding. A
    // control narrower or lower than that still shows its whole caption and its line of text, as
    // long as the caption (with the button's margins) and the line (with the box's frame) fit.
    const QStyle *style = w->style();
    const int line = w->fontMetrics().height();
    if (auto *button = qobject_cast<const QPushButton *>(w); button && button->icon().isNull()) {
        QString caption = button->text();
        caption.remove('&');
        int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                           style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w));
        width = std::min(width, w->fontMetrics().horizontalAdvance(caption) + margins);
        height = std::min(height, line + 4);
    } else if (auto *box = qobject_cast<const QGroupBox *>(w); box && !box->layout()) {
        // A frame whose controls are placed by hand: its title must show.
        width = std::min(width, w->fontMetrics().horizontalAdvance(box->title()) + 8);
        height = std::min(height, line + 4);
    } else if (auto *combo = qobject_cast<const QComboBox *>(w); combo && !combo->isEditable()) {
        height = std::min(height, line + 2 * style->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, w) + 4);
    } else if (qobject_cast<const QLineEdit *>(w)) {
        height = std::min(height, line + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w));
    } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        int indicator = style->pixelMetric(qobject_cast<const QCheckBox *>(w) ? QStyle::PM_IndicatorHeight
                                                                            : QStyle::PM_ExclusiveIndicatorHeight,
                                           nullptr, w);
        height = std::min(height, std::max(line, indicator));
    }
    return QSize(std::min(width, w->maximumWidth()), std::min(height, w->maximumHeight()));
}

}  // namespace layout_detail

// The faults of a window (or of a part of one), one line each: "path: what".
inline std::vector<std::string> layout_faults(const QWidget *root, const LayoutExceptions &ex = editor_layout_exceptions()) {
    using namespace layout_detail;
    std::vector<std::string> faults;
    auto fault = [&](const QWidget *w, const QString &what) { faults.push_back((path_of(w, root) + ": " + what).toStdString()); };
    // A name ending in '*' stands for every name that begins so.
    auto named = [](const QWidget *w, const std::string &name) {
        std::string n = w->objectName().toStdString();
        if (!name.empty() && name.back() == '*') return n.compare(0, name.size() - 1, name, 0, name.size() - 1) == 0;
        return n == name;
    };
    auto handle_of = [&](const QWidget *panel) -> const QWidget * {
        for (const auto &[clip, handle] : ex.sliding)
            if (named(panel, clip)) return panel->window()->findChild<QWidget *>(QString::fromStdString(handle));
        return nullptr;
    };
    auto sliding = [&](const QWidget *panel) {
        for (const auto &[clip, handle] : ex.sliding)
            if (named(panel, clip)) return true;
        return false;
    };
    auto overlay = [&](const QWidget *a, const QWidget *b) {
        for (const auto &[x, y] : ex.overlays)
            if ((named(a, x) && named(b, y)) || (named(a, y) && named(b, x))) return true;
        return false;
    };
    std::vector<const QWidget *> todo{root};
    while (!todo.empty()) {
        const QWidget *parent = todo.back();
        todo.pop_back();
        std::vector<const QWidget *> shown;
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || !w->isVisible()) continue;
            shown.push_back(w);
        }
        for (const QWidget *w : shown) {
            QRect at = w->geometry();
            if (!internal(w)) {
                QSize least = least_size(w);
                if (!ex.sized.count(w->objectName().toStdString()) &&
                    (w->width() < least.width() || w->height() < least.height()))
                    fault(w, QString("%1 x %2, smaller than its hints' %3 x %4")
                                 .arg(w->width()).arg(w->height()).arg(least.width()).arg(least.height()));
                if (!parent->rect().contains(at)) {
                    if (!sliding(parent))
                        fault(w, QString("at %1,%2 %3 x %4, partly outside its parent's %5 x %6")
                                     .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                     .arg(parent->width()).arg(parent->height()));
                    else if (const QWidget *handle = handle_of(parent); !handle || !handle->isVisible())
                        fault(w, "reaches beyond its sliding panel, whose scroll handle is not shown");
                }
            }
            bool inside_ok = !internal(w) || qobject_cast<const QTabWidget *>(parent) ||
                             w->objectName() == "qt_tabwidget_stackedwidget";
            if (inside_ok && !leaf(w)) todo.push_back(w);
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const QWidget *a = shown[i], *b = shown[j];
                if (internal(a) || internal(b) || overlay(a, b)) continue;
                if (a->geometry().intersects(b->geometry())) {
                    QRect r = a->geometry(), o = b->geometry();
                    fault(a, QString("at %1,%2 %3 x %4 overlaps its sibling %5 at %6,%7 %8 x %9")
                                 .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(name_of(b))
                                 .arg(o.x()).arg(o.y()).arg(o.width()).arg(o.height()));
                }
            }
    }
    return faults;
}

}  // namespace braxel::test
