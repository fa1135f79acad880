#pragma once

#include <QString>
#include <array>

namespace office {

// A fixed array of texts indexed as the printing windows index it, from First to Last
// inclusive: Rpt_Base(1) is the first database of a request. An index outside the bounds is a
// fault of the caller and raises core::AppError 9 instead of writing elsewhere.
template <int First, int Last> class RptTextes
{
public:
    static constexpr int first = First;
    static constexpr int last = Last;

    QString &operator()(int index) { return m_values[slot(index)]; }
    const QString &operator()(int index) const { return m_values[slot(index)]; }
    void vider()
    {
        for (QString &value : m_values)
            value.clear();
    }

private:
    static std::size_t slot(int index);
    std::array<QString, Last - First + 1> m_values;
};

[[noreturn]] void indiceHorsLimites(int index, int first, int last);

template <int First, int Last> std::size_t RptTextes<First, Last>::slot(int index)
{
    if (index < First || index > Last)
        indiceHorsLimites(index, First, Last);
    return std::size_t(index - First);
}

// The report request: what a printing window asks of the report window F_RPT. The caller
// fills it, then shows F_RPT (Afficher_F_RPT), which empties everything but Rpt_Sortie when it
// closes, whatever happened.
//
// Every position counts from 1: the first table of a layout is Rpt_Base(1) / Rpt_Table(1), the
// first formula Rpt_Valeur(1) / Rpt_Formule(1).
//
// Rpt_Valeur and Rpt_Selection are formula text. A value taken from data or typed by the user
// goes in only through report::formulaLiteral (report/formulaliteral.h), which makes it a
// quoted literal, never formula code:
//     r.Rpt_Formule(4) = QStringLiteral("{@TITRESOC}");
//     r.Rpt_Valeur(4) = report::formulaLiteral(c.ParamG_TITRESOC);
struct RequeteRpt {
    // Layout name as the chooser gives it ("IMPCVDOS.RPT", "IMPCVDOS2.rpt.xml"), read from the
    // layouts folder; empty: the report window does nothing.
    QString Rpt_Fichier;
    // Full path of a database (folder followed by file, as Rep_Appli + Nom_Appli), for the
    // layout's table named Rpt_Table(i), or for its table at position i when that name is empty.
    RptTextes<1, 6> Rpt_Base;
    RptTextes<1, 6> Rpt_Table;
    // Record selection formula; empty: the layout's own.
    QString Rpt_Selection;
    // Field names added to the record sort (ascending); entry 0 is not used.
    RptTextes<0, 6> Rpt_Tri;
    // Formula texts, for the formula named Rpt_Formule(i) ("{@TITRESOC}", compared exactly), or
    // for the formula at position i when that name is empty.
    RptTextes<1, 60> Rpt_Valeur;
    RptTextes<1, 60> Rpt_Formule;
    // 0 preview in the window, 1 print on the default printer, 2 print after the printer dialog.
    // Kept from one request to the next.
    qint16 Rpt_Sortie = 0;

    // Empties every entry but Rpt_Sortie.
    void vider();
};

// The request of the run, held in its context (a new context starts with an empty one).
RequeteRpt &requete();

} // namespace office
