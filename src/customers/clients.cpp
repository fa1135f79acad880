#include "customers/clients.h"

#include "core/valeurs.h"
#include "db/attachments.h"
#include "db/database.h"
#include "forms/values.h"

#include <exception>

namespace customers {

// --- Record checks

QString ibanParDefaut()
{
    return QStringLiteral("----00000 00000 00000000000 00");
}

ControleClient controleClient(const SaisieClient &s)
{
    const auto refus = [](int etape, const char *champ, const char *message, int page = -1, bool bip = true) {
        ControleClient c;
        c.etape = etape;
        c.champ = QString::fromLatin1(champ);
        c.message = QString::fromUtf8(message);
        c.pageAdresse = page;
        c.bip = bip;
        return c;
    };
    if (s.code.isEmpty())
        return refus(1, "CTX_CLI_Code", "");
    if (s.rs.isEmpty())
        return refus(2, "CTX_CLI_RS", "Saisie de la raison sociale obligatoire.");
    if (s.codP.isEmpty())
        return refus(4, "CTX_CLI_CodP", "Saisie du code postal de livraison obligatoire.", 0);
    if (s.ville.isEmpty())
        return refus(5, "CTX_CLI_Ville", "Saisie de la ville de livraison obligatoire.", 0);
    if (!s.categAffichee)
        return refus(6, "BXC_Categ", "Saisie de la catégorie de client obligatoire.");
    if (!s.fiabiliteAffichee)
        return refus(7, "BXC_Fiabilite", "Saisie de la côte de fiabilite obligatoire.");
    if (!s.valide)
        return {};
    if (s.codPFact.isEmpty())
        return refus(10, "CTX_CLI_CodPFact",
                     "Saisie de l'adresse de facturation incomplete (Code postal obligatoire).", 1);
    if (s.villeFact.isEmpty())
        return refus(11, "CTX_CLI_VilleFact",
                     "Saisie de l'adresse de facturation incomplete (Ville obligatoire).", 1);
    if (s.condPaie.isEmpty() || !s.condPaieAffichee)
        return refus(12, "BXC_CondPaie", "Saisie de la condition de paiement obligatoire.");
    if (!s.modPaieAffichee || s.modPaie.isEmpty())
        return refus(13, "BXC_ModPaie", "Saisie du mode de paiement obligatoire.");
    if (s.modPaie == QLatin1String("TRT") && s.typTrait.isEmpty())
        return refus(14, "BXC_TYPTRAIT", "Type de traite obligatoire", -1, false);
    if (s.banque.trimmed().isEmpty())
        return refus(15, "CTX_CLI_Banque", "Saisie des coordonnées bancaires obligatoire.");
    ControleClient ok;
    ok.ibanParDefaut = s.iban.trimmed().isEmpty();
    ok.bip = ok.ibanParDefaut;
    return ok;
}

// --- Contacts

int numeroContactLibre(const QList<int> &numeros)
{
    if (numeros.isEmpty())
        return 1;
    int i = 1;
    for (int numero : numeros) {
        if (i < numero)
            return i;
        ++i;
    }
    return numeros.last() + 1;
}

// --- Typed values

std::optional<QString> texteDateFiabilite(const QString &text, const QDate &today)
{
    if (text.trimmed().isEmpty())
        return forms::dateText(today);
    const QDate date = forms::parseDate(text.trimmed());
    if (!date.isValid())
        return std::nullopt;
    return forms::dateText(date);
}

std::optional<QString> texteTauxMDO(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    try {
        return forms::numberText(core::Val_Decimal(text));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// --- Saving

BaseModule::BaseModule(db::Database *ouverte, const QString &dossier, const QString &fichier)
{
    if (dossier.isEmpty())
        return;
    if (ouverte && ouverte->isOpen()) {
        m_base = ouverte;
        return;
    }
    m_propre = db::Database::open(dossier, fichier);
    m_base = m_propre.get();
}

BaseModule::~BaseModule() = default;

bool enregistrerClient(db::Database &appli, db::Database *stock, db::Database *devis, const QString &ancien,
                       const QString &nouveau, const std::function<bool()> &ecrireFiche)
{
    const bool changement = !ancien.isEmpty() && ancien != nouveau;
    // Attached before the transaction begins: SQLite attaches nothing inside one.
    db::Attachments attaches(appli);
    QString prefixeStock, prefixeDevis;
    if (changement) {
        if (stock)
            prefixeStock = attaches.attach(*stock, QStringLiteral("vsk_stock"));
        if (devis)
            prefixeDevis = attaches.attach(*devis, QStringLiteral("vsk_devis"));
    }
    db::Transaction transaction(appli);
    if (changement) {
        const QVariantList codes{nouveau, ancien};
        if (stock)
            appli.execute(
                QStringLiteral("UPDATE %1TMVTS SET TMVTS_IMP2 = ? WHERE TMVTS_IMP2 = ?").arg(prefixeStock),
                codes);
        appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_CodCli = ? WHERE TAFF_CodCli = ?"), codes);
        appli.execute(QStringLiteral("UPDATE TAFS SET TAFS_CodCli = ? WHERE TAFS_CodCli = ?"), codes);
        if (devis &&
            appli.scalar(
                     QStringLiteral("SELECT COUNT(*) FROM %1TDOS WHERE TDOS_Client = ?").arg(prefixeDevis),
                     {ancien})
                    .toLongLong() > 0)
            appli.execute(
                QStringLiteral("UPDATE %1TDOS SET TDOS_Client = ? WHERE TDOS_Client = ?").arg(prefixeDevis),
                codes);
        // The window shows a customer's contacts by its code: they follow it.
        appli.execute(
            QStringLiteral("UPDATE TCLI_Contact SET TCLI_Contact_Codcli = ? WHERE TCLI_Contact_Codcli = ?"),
            codes);
    }
    if (!ecrireFiche())
        return false;
    transaction.commit();
    return true;
}

QStringList referencesClient(db::Database &appli, const QString &code)
{
    const std::pair<const char *, const char *> sources[] = {
        {"SELECT COUNT(*) FROM TAFF WHERE TAFF_CodCli = ?", "affaires"},
        {"SELECT COUNT(*) FROM TAFS WHERE TAFS_CodCli = ?", "affaires types"},
        {"SELECT COUNT(*) FROM TFAC WHERE TFAC_CodCli = ?", "factures"},
        {"SELECT COUNT(*) FROM TVIS WHERE TVIS_CodCli = ?", "visites"}};
    QStringList trouves;
    for (const auto &[sql, nom] : sources)
        if (appli.scalar(QString::fromLatin1(sql), {code}).toLongLong() > 0)
            trouves.append(QString::fromLatin1(nom));
    return trouves;
}

QStringList supprimerClient(db::Database &appli, const QString &code)
{
    db::Transaction transaction(appli);
    // Read inside the transaction, so that no row naming the customer lands between the check
    // and the deletion on this connection's view.
    const QStringList references = referencesClient(appli, code);
    if (!references.isEmpty())
        return references;
    appli.execute(QStringLiteral("DELETE FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ?"), {code});
    appli.execute(QStringLiteral("DELETE FROM TCLI WHERE TCLI_Code = ?"), {code});
    transaction.commit();
    return {};
}

bool codeClientExiste(db::Database &appli, const QString &code)
{
    return appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = ?"), {code})
               .toLongLong() > 0;
}

} // namespace customers
