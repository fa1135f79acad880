#include "invoicing/enregfac.h"

#include "core/errors.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "invoicing/factures.h"
#include "reference/acomptes.h"
#include "reference/regles.h"
#include "core/valeurs.h"

namespace invoicing {

namespace {

const QString AliasEncaissement = QStringLiteral("facenc");

[[noreturn]] void prefactureDisparue(const QString &numPrefac)
{
    throw core::AppError(ErrPrefactureDisparue,
                         QStringLiteral("La préfacture %1 n'est plus dans le fichier des factures").arg(numPrefac));
}

double nombre(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QVariant dateOuNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Sets fields of the row of `numero` by its key.
void ecrireChamps(db::Database &appli, const QString &numero, const QList<QPair<QString, QVariant>> &champs)
{
    if (champs.isEmpty())
        return;
    QString sql = QStringLiteral("UPDATE TFAC SET ");
    QVariantList valeurs;
    for (qsizetype i = 0; i < champs.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        sql += db::checkedName(champs.at(i).first) + QStringLiteral(" = ?");
        valeurs.append(champs.at(i).second);
    }
    sql += QStringLiteral(" WHERE TFAC_NumFact = ?");
    valeurs.append(numero);
    if (appli.execute(sql, valeurs) == 0)
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("Aucun enregistrement en cours."));
}

void inserer(db::Database &appli, const QList<QPair<QString, QVariant>> &champs)
{
    QStringList noms, marques;
    QVariantList valeurs;
    for (const auto &c : champs) {
        noms.append(db::checkedName(c.first));
        marques.append(QStringLiteral("?"));
        valeurs.append(c.second);
    }
    appli.execute(QStringLiteral("INSERT INTO TFAC (") + noms.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marques.join(QStringLiteral(", ")) + QLatin1Char(')'),
                  valeurs);
}

QList<QPair<QString, QVariant>> champsFrais(const FraisFacture &f)
{
    return {{QStringLiteral("TFAC_FRAISFAC"), f.frais},
            {QStringLiteral("TFAC_CodTVAFraisFac"), f.codTva},
            {QStringLiteral("TFAC_ImputFraisFac"), f.imputation}};
}

void lierUnites(db::Database &appli, const QString &numAff, const QString &ancien, const QString &numero)
{
    // A unit whose invoice number is Null is linked to nothing, not even to a job's first invoice.
    appli.execute(QStringLiteral("UPDATE TAFF_DETAIL SET TAFF_DETAIL_NumFact = ? WHERE TAFF_DETAIL_Numaff = ? "
                                 "AND TAFF_DETAIL_NumFact = ?"),
                  {numero, numAff, ancien});
}

void allouer(EncaissementsJoints &enc, const QString &numAff, const QString &codCli, const QString &numero,
             double montant)
{
    enc.commencer();
    reference::Affecter_Acptes_Recus(enc.base(), enc.prefixe(), numAff, codCli, numero, montant);
}

} // namespace

// --- Receipts reached from the program's connection

EncaissementsJoints::EncaissementsJoints(db::Database &appli, db::Database *encaissement)
    : m_attaches(appli)
{
    if (!encaissement || !encaissement->isOpen())
        return;
    m_base = encaissement;
    try {
        m_prefixe = m_attaches.attach(*encaissement, AliasEncaissement);
        m_base = &appli;
    } catch (const db::DbError &) {
        // Another engine or server: the receipts are written on their own connection.
        core::logTrap(core::currentErrorInfo());
    }
}

EncaissementsJoints::~EncaissementsJoints()
{
    abandonner();
}

void EncaissementsJoints::commencer()
{
    if (joint() || !m_base)
        return;
    m_transaction.reset();
    m_transaction = std::make_unique<db::Transaction>(*m_base);
}

void EncaissementsJoints::valider()
{
    if (m_transaction)
        m_transaction->commit();
    m_transaction.reset();
}

void EncaissementsJoints::abandonner()
{
    m_transaction.reset();
}

// --- Rules

std::optional<PrefactureLue> Lire_Prefacture(db::Database &appli, const QString &numPrefac)
{
    auto rs = appli.openRecordset(
        QStringLiteral("SELECT TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, "
                       "TFAC_CodTVAport, TFAC_FRAISFAC, TFAC_CodTVAFraisFac FROM TFAC WHERE TFAC_NumFact = ?"),
        {numPrefac}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return std::nullopt;
    PrefactureLue p;
    p.numAff = texte(rs->value(QStringLiteral("TFAC_NumAff")));
    p.codCli = texte(rs->value(QStringLiteral("TFAC_CodCli")));
    p.date = rs->value(QStringLiteral("TFAC_DATFACT")).toDate();
    p.mtHT = nombre(rs->value(QStringLiteral("TFAC_MtHT")));
    p.mtTVA = nombre(rs->value(QStringLiteral("TFAC_MtTVA")));
    p.port = nombre(rs->value(QStringLiteral("TFAC_FRAISTRANSP")));
    p.frais = nombre(rs->value(QStringLiteral("TFAC_FRAISFAC")));
    p.codTvaPort = texte(rs->value(QStringLiteral("TFAC_CodTVAport")));
    p.codTvaFrais = texte(rs->value(QStringLiteral("TFAC_CodTVAFraisFac")));
    return p;
}

FraisFacture Frais_Nouvelle_Facture(double seuil, bool clientFacture, double base, double montantFrais,
                                    const QString &codTva, const QString &defautTva, const QString &imputation,
                                    const QStringList &codes)
{
    if (seuil == 0)
        return {0, codes.value(1), imputation};
    FraisFacture f;
    f.frais = (clientFacture && base > 0 && base < seuil) ? montantFrais : 0;
    f.codTva = codTva.isEmpty() ? defautTva : codTva;
    f.imputation = imputation;
    return f;
}

ReglePlafonne Plafonner_Regle(double regle, double total)
{
    ReglePlafonne r{regle, false, 0};
    if (regle != 0 && regle > total) {
        r.regle = total;
        r.plafonne = true;
    }
    r.du = core::Arrondi(total - r.regle, 2);
    return r;
}

bool Facturer_Affaire(db::Database &appli, const QString &numAff, bool historique, const QDate &jour)
{
    if (appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_Etat = 'F' WHERE TAFF_Numaff = ?"), {numAff}) == 0)
        return false;
    if (historique)
        appli.execute(QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                                     "VALUES (?, 'F', ?)"),
                      {numAff, jour});
    return true;
}

void Ecrire_Reprise(db::Database &appli, EncaissementsJoints &enc, const Reprise &r, const QString &numero)
{
    // The row renamed first with its fee and paid fields, its lines with it: the number lands on
    // the pre-invoice or not at all.
    QList<QPair<QString, QVariant>> champs = champsFrais(
        FraisFacture{r.frais.frais, r.frais.codTva.isEmpty() ? r.codTva : r.frais.codTva, r.frais.imputation});
    if (r.encaissements) {
        champs.append({QStringLiteral("TFAC_REGLE"), r.regle});
        champs.append({QStringLiteral("TFAC_DatRegl"), dateOuNull(r.datRegl)});
    }
    if (!Renumeroter_Facture(appli, r.numPrefac, numero, champs))
        prefactureDisparue(r.numPrefac);
    // The units of a job of several units only.
    appli.execute(QStringLiteral("UPDATE TAFF_DETAIL SET TAFF_DETAIL_NumFact = ? WHERE TAFF_DETAIL_Numaff = ? "
                                 "AND TAFF_DETAIL_NumFact = ? AND (SELECT TAFF_Qte FROM TAFF "
                                 "WHERE TAFF_Numaff = ?) > 1"),
                  {numero, r.numAff, r.numPrefac, r.numAff});
    Facturer_Affaire(appli, r.numAff, true, QDate::currentDate());
    if (r.encaissements && r.recu != 0)
        allouer(enc, r.numAff, r.codCli, numero, r.ttc);
}

void Ecrire_Creation(db::Database &appli, EncaissementsJoints &enc, const Creation &c, const QString &numero)
{
    const bool regle = c.encaissements && c.regle != 0;
    // The fee is set by the new number's key, in the statement that writes the row.
    QList<QPair<QString, QVariant>> fin = champsFrais(c.frais);
    if (regle) {
        fin.append({QStringLiteral("TFAC_REGLE"), c.regle});
        fin.append({QStringLiteral("TFAC_DatRegl"), dateOuNull(c.datRegl)});
    }
    switch (c.voie) {
    case Creation::Voie::Prefacture: {
        QList<QPair<QString, QVariant>> champs{{QStringLiteral("TFAC_DATFACT"), c.date},
                                               {QStringLiteral("TFAC_CodCli"), c.codCli}};
        if (!c.numCmdCli.isEmpty())
            champs.append({QStringLiteral("TFAC_NumCmdCli"), c.numCmdCli});
        if (!Renumeroter_Facture(appli, c.numPrefac, numero, champs + fin))
            prefactureDisparue(c.numPrefac);
        break;
    }
    case Creation::Voie::Affaire: {
        // Two fields come from the invoice just below the new number, when there is one.
        auto avant = appli.openRecordset(
            QStringLiteral("SELECT TFAC_OptCompo1, TFAC_CodTVAport FROM TFAC WHERE TFAC_NumFact < ? "
                           "ORDER BY TFAC_NumFact DESC LIMIT 1"),
            {numero}, db::OpenMode::ReadOnly);
        QList<QPair<QString, QVariant>> champs{{QStringLiteral("TFAC_NumFact"), numero},
                                               {QStringLiteral("TFAC_DATFACT"), c.date},
                                               {QStringLiteral("TFAC_NumAff"), c.numAff},
                                               {QStringLiteral("TFAC_CodCli"), c.codCli}};
        champs += c.champs;
        champs.append({QStringLiteral("TFAC_OptCompo1"),
                       avant->eof() ? QVariant(false) : QVariant(avant->toBool(QStringLiteral("TFAC_OptCompo1")))});
        champs.append({QStringLiteral("TFAC_CodTVAport"),
                       avant->eof() ? QString() : texte(avant->value(QStringLiteral("TFAC_CodTVAport")))});
        inserer(appli, champs + fin);
        break;
    }
    case Creation::Voie::Partielle: {
        auto pf = appli.openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"), {c.numPrefac},
                                      db::OpenMode::ReadOnly);
        if (pf->eof())
            prefactureDisparue(c.numPrefac);
        const auto de = [&pf](const char *champ) { return pf->value(QString::fromLatin1(champ)); };
        ecrireChamps(appli, c.numPrefac,
                     {{QStringLiteral("TFAC_MtHT"), c.resteHT},
                      {QStringLiteral("TFAC_MtTVA"), c.resteTVA},
                      {QStringLiteral("TFAC_FRAISTRANSP"), c.restePort}});
        QList<QPair<QString, QVariant>> champs{{QStringLiteral("TFAC_NumFact"), numero},
                                               {QStringLiteral("TFAC_DATFACT"), c.date},
                                               {QStringLiteral("TFAC_NumAff"), de("TFAC_NumAff")},
                                               {QStringLiteral("TFAC_CodCli"), c.codCli}};
        for (const char *champ : {"TFAC_CodTVA", "TFAC_condpaie", "TFAC_ModRegl", "TFAC_TypTrait"})
            champs.append({QString::fromLatin1(champ), de(champ)});
        champs.append({QStringLiteral("TFAC_MtHT"), c.ht});
        for (const char *champ : {"TFAC_OptCompo1", "TFAC_OptCompo2", "TFAC_OptCompo3"})
            champs.append({QString::fromLatin1(champ), de(champ)});
        champs.append({QStringLiteral("TFAC_NumCmdCli"),
                       c.numCmdCli.isEmpty() ? de("TFAC_NumCmdCli") : QVariant(c.numCmdCli)});
        champs.append({QStringLiteral("TFAC_TypAff"), typeAffaireSurMesure()});
        champs.append({QStringLiteral("TFAC_FRAISTRANSP"), c.port});
        for (const char *champ : {"TFAC_CodTVAport", "TFAC_TxESC"})
            champs.append({QString::fromLatin1(champ), de(champ)});
        champs.append({QStringLiteral("TFAC_MtTVA"), c.tva});
        for (const char *champ :
             {"TFAC_ImputDef", "TFAC_ImputPort", "TFAC_Stat1", "TFAC_Stat2", "TFAC_Stat3", "TFAC_Cal", "TFAC_Site"})
            champs.append({QString::fromLatin1(champ), de(champ)});
        // Booleans without a value take false, as the column's default.
        for (auto &champ : champs)
            if (champ.first.startsWith(QLatin1String("TFAC_OptCompo")) && champ.second.isNull())
                champ.second = false;
        inserer(appli, champs + fin);
        for (int numLig : c.lignes)
            appli.execute(QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_NumFact = ? "
                                         "WHERE TFAC_DETAIL_NumFact = ? AND TFAC_DETAIL_NumLig = ?"),
                          {numero, c.numPrefac, numLig});
        break;
    }
    }
    if (regle)
        allouer(enc, c.numAff, c.codCli, numero, c.ttc);
    if (c.voie != Creation::Voie::Partielle) {
        Facturer_Affaire(appli, c.numAff, true, c.jour);
        if (c.unites)
            lierUnites(appli, c.numAff, c.numPrefac, numero);
    }
}

MontantsPartiels Montants_Partiels(const QList<LignePartielle> &lignes, double tauxEscompte, double port,
                                   double mtHT, double mtTVA, double portPrefacture, const QString &codTvaPort,
                                   reference::TauxTVA &taux)
{
    MontantsPartiels m;
    for (const LignePartielle &l : lignes) {
        double a = l.montant;
        if (tauxEscompte != 0)
            a = core::Arrondi(core::Decimal(a).remise(tauxEscompte), 2);
        if (!l.codTva.isEmpty())
            m.tva += taux.montant(a, l.codTva);
        m.ht += a;
    }
    m.port = port;
    m.resteHT = std::max(0.0, core::Arrondi(mtHT - m.ht, 2));
    m.restePort = std::max(0.0, core::Arrondi(portPrefacture - port, 2));
    m.resteTVA = std::max(0.0, core::Arrondi(mtTVA - m.tva, 2));
    m.ttc = m.ht + port + m.tva + taux.montant(port, codTvaPort);
    return m;
}

} // namespace invoicing
