#include "jobs/documents.h"

#include "db/database.h"
#include "db/recordset.h"
#include "office/remplirsignets.h"
#include "core/valeurs.h"

namespace jobs {

// --- Units

bool Affaire_Plusieurs_Unites(const QString &quantite)
{
    const QVariant q = core::Texte_Vers_Num(quantite.trimmed());
    return q.isValid() && !q.isNull() && q.toDouble() > 1;
}

QString Suffixe_Unite(const QString &quantite, bool unitesPresentes, const QVariant &numSeq)
{
    if (!unitesPresentes || numSeq.isNull() || !numSeq.isValid() || !Affaire_Plusieurs_Unites(quantite))
        return {};
    return numSeq.toString().remove(QLatin1Char(' '));
}

// --- Filling

void Remplir_Document_Affaire(office::WordObject &word, db::Database &appli, const QString &numAff,
                              const std::optional<UniteDocument> &unite)
{
    office::GWORD &w = office::Obj_Word();
    // The job.
    auto job = appli.openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"), {numAff},
                                   db::OpenMode::ReadOnly);
    if (job->eof())
        return;
    office::Remplir_Signets(*job, word);
    // The current unit of a job of several units.
    if (unite) {
        if (!unite->ident.isNull() && unite->ident.isValid() &&
            w.W_Existe_Signet(word, QStringLiteral("TAFF_IDENT"))) {
            const QString texte = office::texteChamp(unite->ident);
            w.W_Insertion(word, texte);
            w.W_CarGauche(word, int(texte.size()), 1);
            w.W_EditionSignet(word, QStringLiteral("TAFF_IMMAT"));
        }
        if (!unite->complIdent.isNull() && unite->complIdent.isValid())
            w.Remplir_Signet(word, QStringLiteral("TAFF_COMPLIDENT"), office::texteChamp(unite->complIdent));
    }
    // The customer and the customer's contacts.
    const QVariant codCli = job->value(QStringLiteral("TAFF_CODCLI"));
    if (!codCli.isNull()) {
        auto client = appli.openRecordset(QStringLiteral("SELECT * FROM TCLI WHERE TCLI_Code = ?"), {codCli},
                                          db::OpenMode::ReadOnly);
        if (!client->eof()) {
            office::Remplir_Signets(*client, word);
            auto contacts =
                appli.openRecordset(QStringLiteral("SELECT * FROM TCLI_CONTACT WHERE "
                                                   "TCLI_CONTACT_CODCLI = ? ORDER BY TCLI_CONTACT_Num"),
                                    {codCli}, db::OpenMode::ReadOnly);
            if (!contacts->eof())
                office::Remplir_Signets_Lignes(*contacts, word);
        }
    }
    // The job's first invoice.
    auto factures = appli.openTable(QStringLiteral("TFAC"), db::OpenMode::ReadOnly);
    factures->setIndex(QStringLiteral("NTX_NUMAFF"));
    factures->seek(QStringLiteral("="), {numAff});
    if (!factures->noMatch())
        office::Remplir_Signets(*factures, word);
}

} // namespace jobs
