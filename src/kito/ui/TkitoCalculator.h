#pragma once
// The calculator pop-up of the typed box: configures the engine, opens the dialog under the
// box that asks for it (or centred) and hands the value back when the user presses OK: a
// double, or an exact whole number for an integer box.
#include "kito/TkitoCalculating.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

namespace kito {

class TkitoCalculator : public QObject {
    Q_OBJECT
public:
    explicit TkitoCalculator(QObject* parent = nullptr);

    bool AutoCalc = true;
    bool AutoPrecision = true;
    QString Caption = QStringLiteral("Calculator");
    double Value = 0;
    // Exact whole numbers (an integer box's) instead of Value: the result is WholeValue.
    bool WholeNumbers = false;
    WholeNumber WholeValue = 0;
    TFloatFormat Format = TFloatFormat::ffFixed;
    int Precision = 6;
    int Digits = 0;
    QString DisplayFormat;
    QColor Color;
    bool FlatButtons = true;

    // The box under which the dialog opens; none centres it.
    void SetEdit(QWidget* edit) { m_edit = edit; }
    // True when the user closed the dialog with OK; Value then holds the result.
    bool Execute();

private:
    QPointer<QWidget> m_edit;
};

} // namespace kito
