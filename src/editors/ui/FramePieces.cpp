/*
 * Builds the small widgets that table editor frames share and wraps commands so that a
 * std::exception ends in an error box. The builders give each new widget a parent, which then owns
 * it under Qt's rules, and the definition pane is put together from the caption builder and a
 * read-only editor. Restoring a pane size is deferred to the event loop, so it takes effect after
 * the caller has returned.
 */
#include "FramePieces.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TEditFrame.h"

#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace editors {

void RunGuarded(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

QLabel* CreateCaptionBar(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    return label;
}

void SetCaptionBold(QLabel* caption, bool bold)
{
    QFont font = caption->font();
    font.setBold(bold);
    caption->setFont(font);
}

shell::TjxTreeView* CreateFrameTree(QWidget* parent, const QString& name)
{
    auto* tree = new shell::TjxTreeView(parent);
    tree->setObjectName(name);
    tree->setReadOnly(true);
    tree->setHeaderHidden(true);
    tree->setIndentation(19);
    return tree;
}

QWidget* CreateDefinitionPane(QWidget* parent, QLabel*& caption, sql::TEditFrame*& editor)
{
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    caption = CreateCaptionBar(pane, QStringLiteral("DefinitionCaption"));
    editor = new sql::TEditFrame(pane);
    editor->SetReadOnly(true);
    layout->addWidget(caption);
    layout->addWidget(editor);
    return pane;
}

void RestorePaneSize(QSplitter* splitter, int index, int size)
{
    if (size <= 0 || index < 0 || index > 1)
        return;
    // The splitter is the timer's context object, so the call is dropped if the splitter is
    // destroyed first.
    QTimer::singleShot(0, splitter, [splitter, index, size] {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() != 2)
            return;
        const int total = sizes[0] + sizes[1];
        // The other pane must keep at least 30 pixels: with a saved size of 300, a total of 320
        // changes nothing, while a total of 700 gives 300 and 400.
        if (total < size + 30)
            return;
        sizes[index] = size;
        sizes[1 - index] = total - size;
        splitter->setSizes(sizes);
    });
}

} // namespace editors
