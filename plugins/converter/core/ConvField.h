#pragma once
// One column of a source table and what the target is to get: the base of every source kind's
// field. The subclass maps its source type to a target type; the base derives and checks the
// target name. Owned by its table.
#include "core/ConversionContext.h"

#include <QString>

#include <functional>

namespace converter {

class TConvField {
public:
    explicit TConvField(ConversionContext& context) : m_context(context) {}
    virtual ~TConvField() = default;
    TConvField(const TConvField&) = delete;
    TConvField& operator=(const TConvField&) = delete;

    // Fired before the target name changes: (field, old name, new name).
    std::function<void(TConvField&, const QString&, const QString&)> OnNameChange;
    DatabaseKind Target = DatabaseKind::None;
    bool Changed = false;
    bool NotNull = false;
    bool AutoInc = false;

    // The source column name without leading or trailing blanks.
    virtual QString GetSrcName() const = 0;
    virtual QString GetSrcType() const = 0;
    virtual QString GetSrcLength() const = 0;
    virtual QString GetDstType() const = 0;
    virtual int GetDstLength() const = 0;
    virtual int GetDstPrec() const = 0;
    const model::Identifier& GetDstName() const { return m_dstName; }
    // The target name as the window shows it and the user may type it back.
    QString ShownDstName() const { return ShownName(Target, m_context, m_dstName); }
    virtual QString GetDescription() const = 0;
    virtual void SetDstType(const QString& name) = 0;
    virtual void SetDstLength(int value) = 0;
    virtual void SetDstPrec(int value) = 0;
    virtual void SetDescription(const QString& text) = 0;
    // Renames the target column through the target's name rule; warns when the rule changed it.
    virtual void SetDstName(const QString& text);
    // Whether the target type takes a length or a scale; an unserved target throws.
    virtual bool DstHasLength() const = 0;
    virtual bool DstHasPrec() const = 0;
    // Fixes the target, maps the type and derives the target name.
    virtual void Prepare(DatabaseKind kind);

protected:
    // Maps the source type to the target kind's type, length and scale.
    virtual void PrepareType(DatabaseKind kind) = 0;
    ConversionContext& context() const { return m_context; }

private:
    ConversionContext& m_context;
    model::Identifier m_dstName;
};

} // namespace converter
