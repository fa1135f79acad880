#include "invoicing/apercuprefacture.h"

#include "core/context.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/compofac.h"
#include "preinvoice/fprefact.h"

#include <QComboBox>

namespace invoicing {

namespace {

// The label of a statistics code in its table; none for an empty or unknown code.
std::optional<QString> libelleStat(int niveau, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TSTAT%1_LIBELLE FROM TSTAT%1 WHERE TSTAT%1_CODE = ?").arg(niveau), {code},
        db::OpenMode::ReadOnly);
    if (rs->eof())
        return std::nullopt;
    return rs->value(0).isNull() ? QString() : rs->value(0).toString();
}

} // namespace

void Apercu_PreFacture(preinvoice::FPREFACT &f)
{
    core::Context &c = core::ctx();
    db::Recordset *fac = f.DBD_FAC->recordset();
    // The job, as the composition reads it.
    auto affaire = c.Db_Appli->openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
    affaire->setIndex(QStringLiteral("PrimaryKey"));
    affaire->seek(QStringLiteral("="), {f.CTX_FAC_Numaff->text()});

    SourceComposition src;
    src.form = &f;
    src.formulaire = QStringLiteral("FPREFACT");
    src.procedure = QStringLiteral("cmd_apercufacture_click");
    src.apercu = true;
    src.facture = fac;
    src.affaire = affaire.get();
    src.numFact = f.CTX_FAC_NumFact->text();
    src.codCli = f.CTX_FAC_CodCli->text();
    src.numAff = f.CTX_FAC_Numaff->text();
    src.qteAff = f.CTX_QTEAFF->text();
    src.datFact = f.CTX_FAC_DatFact->date();
    src.port = f.CTX_FAC_FraisTransp->text();
    src.tauxPort = f.BXC_CodTVAPort->currentText();
    src.produitsHT = f.CTX_FAC_MtHT->text();
    src.produitsTVA = f.CTX_FAC_MtTVA->text();
    for (int n = 0; n < 3; ++n)
        src.libStat[n] = libelleStat(n + 1, fac->text(QStringLiteral("TFAC_Stat%1").arg(n + 1)));
    Composer_Document(f.App_Word, src);
}

void installApercuPreFacture()
{
    core::services().Apercu_PreFacture = [](QWidget *fenetre) {
        if (auto *f = qobject_cast<preinvoice::FPREFACT *>(fenetre))
            Apercu_PreFacture(*f);
    };
}

} // namespace invoicing
