#pragma once
// Names, paths and plug-ins' texts shown as they are. Qt draws a label's text (in its AutoText
// format) and a tool tip as markup whenever they look like markup: `<img src=…>` reads the file
// it names, `<a href=…>` opens its target when clicked, and line breaks are lost. A window title
// takes "[*]" as the place of its modified mark and drops it.
#include <QString>
#include <QTextDocument>

namespace braxel {

// A label that shows whatever text it is given as it is.
template <class L>
L *plain_label(L *label) {
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A tool tip that shows the text as it is: one that would be read as markup goes as the markup
// of the plain text (any other text goes as it is, so that most tips read back unchanged).
inline QString plain_tip(const QString &text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

// A window title that shows the text as it is: each "[*]" doubled, which the title shows as one.
inline QString plain_title(QString text) { return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

}  // namespace braxel
