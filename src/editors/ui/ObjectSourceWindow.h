#pragma once
// The base of the object windows that edit one object's source text in an edit frame
// (procedure, view, trigger): their window and plug-in kinds come from the object kind, their
// source text, modified mark, Print and saved description go through the edit frame and the
// shared object parts. Base is the window class of the shell the window derives from. The
// derived window creates the edit frame (createEditFrame) and the description page while building
// its pages, before any of these is called. UI thread only.
#include "ObjectSourceParts.h"
#include "sql/ui/TEditFrame.h"

#include <QStringList>

namespace editors {

template <class Base>
class ObjectSourceWindow : public Base {
public:
    ObjectSourceWindow(model::ObjectKind kind, QWidget* parent) : Base(parent), m_parts(*this, kind) {}

    sql::TEditFrame* EditFm = nullptr;

    int GetWindowKind() const override { return m_parts.windowKind(); }
    int GetPluginObjectKind() const override { return m_parts.pluginKind(); }
    void SetModified(bool modified) override
    {
        Base::SetModified(modified);
        EditFm->SetModified(modified);
    }
    bool GetSourceText(QStringList& lines) const override
    {
        lines = EditFm->GetText().split(QLatin1Char('\n'));
        return true;
    }
    void SetSourceText(const QStringList& lines) override
    {
        Base::SetSourceText(lines);
        EditFm->SetText(lines.join(QLatin1Char('\n')));
    }
    bool SaveDescription() override { return m_parts.saveDescription(); }
    // The report of an existing object; a new one has only its text to print.
    void Print() override { m_parts.print(*EditFm); }

protected:
    // Makes the edit frame; an edit in it marks the window modified unless the window is
    // setting the text itself.
    void createEditFrame(QWidget* parent)
    {
        EditFm = new sql::TEditFrame(parent);
        EditFm->OnChange = [this](sql::TEditFrame&) {
            if (!m_settingText)
                SetModified(true);
        };
    }

    ObjectSourceParts m_parts;
    // Set while the window puts text into its own controls.
    bool m_settingText = false;
};

} // namespace editors
