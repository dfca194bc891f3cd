/*
 * Builds a calculator form for one run, copies the settings and start value into its engine, and
 * reads the result back on acceptance. Any other ending leaves Value and WholeValue unchanged.
 */
#include "TkitoCalculator.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/PopupPlacement.h"
#include "kito/ui/TkitoCalculatorForm.h"

namespace kito {

TkitoCalculator::TkitoCalculator(QObject* parent) : QObject(parent) {}

bool TkitoCalculator::Execute()
{
    TkitoCalculatorForm form(m_edit ? m_edit->window() : nullptr);
    TkitoCalculating& engine = form.Engine();
    engine.AutoCalc = AutoCalc;
    engine.AutoPrecision = AutoPrecision;
    engine.Format = Format;
    engine.Precision = Precision;
    engine.Digits = Digits;
    engine.DisplayFormat = DisplayFormat;
    if (WholeNumbers)
        engine.SetWholeValue(WholeValue);
    else
        engine.SetValue(Value);
    // A default QColor is invalid, so the form keeps its own palette unless a colour was chosen.
    if (Color.isValid()) {
        QPalette colours = form.palette();
        colours.setColor(QPalette::Window, Color);
        form.setPalette(colours);
    }
    form.SetFlatButtons(FlatButtons);
    PlacePopup(form, m_edit, false);
    if (runDialog(form) != QDialog::Accepted)
        return false;
    Value = engine.Value();
    WholeValue = engine.WholeValue();
    return true;
}

} // namespace kito
