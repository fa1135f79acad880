#include "invoicing/favoirdoc.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "invoicing/compofac.h"
#include "office/appelword.h"
#include "office/fchxmodl.h"
#include "office/remplirsignets.h"
#include "reference/entetefac.h"
#include "ui/documents.h"
#include "core/valeurs.h"
#include "ui/windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cmath>

namespace invoicing {

namespace {

const QString motifMontant = QStringLiteral("## ### ##0.00");

QString montant(double v, const QString &motif = motifMontant)
{
    return core::Format_Nombre(v, motif);
}

} // namespace

QList<SignetAvoir> Signets_Totaux_Avoir(const QString &texteHT, const QString &texteTVA,
                                        const QString &texteTaux, double coeffDevise, const QString &libDev1,
                                        const QString &libDev2)
{
    const double ht = std::fabs(core::Val_Decimal(texteHT));
    const double tva = std::fabs(core::Val_Decimal(texteTVA));
    const double ttc = std::fabs(core::Val_Decimal(texteHT) + core::Val_Decimal(texteTVA));
    const double taux = core::Val_Decimal(texteTaux);
    QList<SignetAvoir> s = {
        {QStringLiteral("SHTNET"), montant(ht)},
        {QStringLiteral("STXTVA"), montant(taux, QStringLiteral("#0.00")) + QLatin1Char('%')},
        {QStringLiteral("SMTTVA"), montant(tva, QStringLiteral("# ### ##0.00"))},
        {QStringLiteral("STTC"), montant(ttc) + QLatin1Char(' ') + libDev1},
    };
    if (coeffDevise != 0) {
        s.append({QStringLiteral("DEVISE"), montant(ttc * coeffDevise) + QLatin1Char(' ') + libDev2});
        s.append({QStringLiteral("DEVISEHT"), montant(core::Arrondi(core::Decimal(ht) * coeffDevise, 2))});
        s.append({QStringLiteral("DEVISETVA"), montant(core::Arrondi(core::Decimal(tva) * coeffDevise, 2))});
    }
    return s;
}

QList<SignetAvoir> Signets_Affaire_Avoir(const db::Recordset &job, const QString &numFactRef,
                                         const QString &datFactRef)
{
    QList<SignetAvoir> s;
    const std::pair<const char *, const char *> libres[] = {{"AFFUSER1", "TAFF_USER1"},
                                                            {"AFFUSER2", "TAFF_USER2"},
                                                            {"AFFNOTES1", "TAFF_notes1"},
                                                            {"AFFNOTES2", "TAFF_notes2"}};
    for (const auto &[signet, champ] : libres) {
        const QVariant v = job.value(QString::fromLatin1(champ));
        if (!v.isNull())
            s.append({QString::fromLatin1(signet), office::texteChamp(v) + QLatin1Char(' ')});
    }
    s.append({QStringLiteral("NUMFACTREF"), numFactRef});
    s.append({QStringLiteral("DATFACTREF"), datFactRef});
    const std::pair<const char *, const char *> fiche[] = {{"LIBOPE", "TAFF_LibOpe"},
                                                           {"COMMERCIAL", "TAFF_Cal"},
                                                           {"DETAIL", "TAFF_DetailOpe"},
                                                           {"IMMAT", "TAFF_immatr"},
                                                           {"COMPLIDENT", "TAFF_ComplIdent"}};
    for (const auto &[signet, champ] : fiche)
        s.append({QString::fromLatin1(signet), office::texteChamp(job.value(QString::fromLatin1(champ)))});
    return s;
}

QString Contact_Avoir(db::Database &db, const QString &numAff)
{
    if (numAff.trimmed().size() != 5)
        return {};
    auto rs = db.openRecordset(QStringLiteral("SELECT TAFF_Contact FROM TAFF WHERE TAFF_Numaff = ?"),
                               {numAff}, db::OpenMode::ReadOnly);
    return rs->eof() ? QString() : office::texteChamp(rs->value(0));
}

bool Composer_Avoir(office::WordObject &word, const SourceAvoir &src)
{
    core::Context &c = core::ctx();
    office::GWORD &w = office::Obj_Word();
    office::GWORD::FormeActive forme(w, QStringLiteral("FAVOIR"));

    // The document's file; a name that is no plain file name is refused by Rech_Doc.
    const QString dossier = ui::Dossier_Fichiers_Appli();
    if (dossier.isEmpty())
        return false;
    const QString chemin = ui::Rech_Doc(dossier, Nom_Document_Facture(src.numFact, false));
    if (chemin.isEmpty())
        return false;
    if (QFileInfo::exists(chemin) &&
        forms::messageBox(core::TRAD(QStringLiteral("Ce document existe déjà, souhaitez vous continuer ?")),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return false;

    // The customer.
    if (!c.Rs_TCLI)
        throw core::AppError(91, QStringLiteral("Rs_TCLI"));
    db::Recordset &cli = *c.Rs_TCLI;
    cli.seek(QStringLiteral("="), {src.codCli});
    if (cli.noMatch()) {
        forms::messageBox(core::TRAD(QStringLiteral("Le client n'existe plus !")));
        cli.moveFirst();
        return false;
    }

    // The job and the amounts are read before Word starts: a failure leaves nothing open.
    std::unique_ptr<db::Recordset> job;
    if (src.numAff != QLatin1String("*")) {
        job = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"),
                                        {src.numAff}, db::OpenMode::ReadOnly);
        if (job->eof())
            job.reset();
    }
    const QList<SignetAvoir> totaux = Signets_Totaux_Avoir(src.ht, src.tva, src.taux, c.ParamG_COEFFDEV,
                                                           c.ParamG_LIBDEV1, c.ParamG_LIBDEV2);
    const QString contact = Contact_Avoir(*c.Db_Appli, src.numAff);

    // The template, then Word on it.
    const QString modele = office::Choix_Modele_Word(dossier, QStringLiteral("AVOIR"));
    if (modele.isEmpty())
        return false;
    if (!office::appel_word(word, modele))
        return false;

    // The customer's free fields, notes and VAT number.
    office::compo_user_cli(word, cli);
    office::compo_notes_cli(word, cli);
    const QVariant tvaIntra = cli.value(QStringLiteral("TCLI_TVAINTRA"));
    if (!tvaIntra.isNull())
        w.Remplir_Signet(word, QStringLiteral("TVAINTRA"), office::texteChamp(tvaIntra) + QLatin1Char(' '));
    // The job block.
    if (job)
        for (const SignetAvoir &s : Signets_Affaire_Avoir(*job, src.numFactRef, src.datFactRef))
            w.Remplir_Signet(word, s.first, s.second);
    // The totals, in the footnote view.
    w.W_AffichageNotesBasPg(word);
    for (const SignetAvoir &s : totaux)
        w.Remplir_Signet(word, s.first, s.second);
    // The page headers.
    reference::Trait_entete_fac(word, cli, cli.text(QStringLiteral("TCLI_CODE")), contact, src.form);
    // Saved, then shown; a failed save has said so and shows nothing.
    if (!w.W_FichierEnregistrerSous(word, chemin))
        return false;
    QString erreur;
    if (!word->activateWord(&erreur))
        forms::messageBox(erreur);
    ui::Afficher_Appli(QStringLiteral("Microsoft Word"));
    return true;
}

} // namespace invoicing
