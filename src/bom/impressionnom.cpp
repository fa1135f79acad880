#include "bom/impressionnom.h"

#include "core/context.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"

namespace bom {

QString prefixeImpressionNom(bool parTypeCode)
{
    return parTypeCode ? QStringLiteral("IMPNOMART") : QStringLiteral("IMPNOM");
}

void requeteImpressionNom(const QString &fichier, const QString &numAff, int sortie)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    r.Rpt_Base(1) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Table(1) = QStringLiteral("TNOM");
    // Empty without the stock module.
    r.Rpt_Base(2) = c.Rep_Stock.isEmpty() ? QString() : c.Rep_Stock + c.Nom_Stock;
    r.Rpt_Table(2) = QStringLiteral("TARTI");
    r.Rpt_Base(3) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Table(3) = QStringLiteral("TAFF");
    r.Rpt_Fichier = fichier;
    r.Rpt_Formule(6) = QStringLiteral("{@TITRESOC}");
    r.Rpt_Valeur(6) = report::formulaLiteral(c.ParamG_TITRESOC);
    r.Rpt_Formule(7) = QStringLiteral("{@NBRDEC}");
    r.Rpt_Valeur(7) = QString::number(c.Stock_NBRDEC);
    r.Rpt_Formule(10) = QStringLiteral("{@LIBNATVEH}");
    r.Rpt_Valeur(10) = report::formulaLiteral(c.ParamG_LibNatVeh);
    r.Rpt_Formule(11) = QStringLiteral("{@LIBIMMATR}");
    r.Rpt_Valeur(11) = report::formulaLiteral(c.ParamG_LibImmatr);
    r.Rpt_Selection = QStringLiteral("{TAFF.TAFF_NumAff} = ") + report::formulaLiteral(numAff);
    r.Rpt_Sortie = qint16(sortie);
}

} // namespace bom
