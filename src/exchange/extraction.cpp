#include "exchange/extraction.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "desktop/runstate.h"
#include "exchange/definitions.h"
#include "exchange/ecritures.h"
#include "exchange/engine.h"
#include "forms/messages.h"
#include "invoicing/factures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace exchange {

namespace {

using core::TRAD;

struct Injections_Extraction {
    bool renommageRefuse = false;
};

// Holds the run's lock for one program database: an advisory lock of the connection on a server,
// a lock file beside the database file otherwise.
class Verrou_Extraction
{
public:
    explicit Verrou_Extraction(db::Database &appli)
        : m_appli(appli)
    {
        if (appli.engine() == db::Engine::PostgreSQL) {
            m_tenu =
                appli
                    .scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(current_schema() || ?))"),
                            {QStringLiteral("/extraction")})
                    .toBool();
            m_serveur = true;
        } else {
            m_fichier = std::make_unique<QLockFile>(appli.path() + QStringLiteral(".extraction.lock"));
            m_fichier->setStaleLockTime(0);
            m_tenu = m_fichier->tryLock(0);
        }
    }
    ~Verrou_Extraction()
    {
        if (m_tenu && m_serveur) {
            try {
                m_appli.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext(current_schema() || ?))"),
                               {QStringLiteral("/extraction")});
            } catch (const db::DbError &) {
                // the connection's end releases it
            }
        }
    }
    bool tenu() const { return m_tenu; }

private:
    db::Database &m_appli;
    std::unique_ptr<QLockFile> m_fichier;
    bool m_tenu = false;
    bool m_serveur = false;
};

QString premierManque(const Parametres_Extraction &p)
{
    if (!p.debut.isValid())
        return QStringLiteral("CTX_DATDEB");
    if (!p.fin.isValid())
        return QStringLiteral("CTX_DATFIN");
    if (p.defFactures <= 0)
        return QStringLiteral("DBC_Factures");
    if (p.defClients <= 0)
        return QStringLiteral("DBC_Client");
    return QString();
}

// A definition chosen for the run must be an export one (an absent one is told by the engine).
bool estExport(db::Database &appli, qint16 num)
{
    const std::optional<Definition> d = Lire_Definition(appli, num);
    return !d || d->type == QLatin1String("E");
}

} // namespace

bool Dans_Sequence(const QString &numFact, const QString &sequence, qint32 seqFac2, qint32 seqFac3)
{
    if (seqFac2 == 0)
        return true;
    // The leading number of the last five characters, 0 when they begin with none.
    const QString fin = numFact.right(5).trimmed();
    qsizetype k = 0;
    while (k < fin.size() && fin.at(k).isDigit())
        ++k;
    const qint64 n = fin.left(k).toLongLong();
    if (sequence == QLatin1String("1"))
        return n < seqFac2;
    if (sequence == QLatin1String("2"))
        return n >= seqFac2 && (seqFac3 == 0 || n < seqFac3);
    if (sequence == QLatin1String("3"))
        return n >= seqFac3;
    return true;
}

Resultat_Extraction Extraction_Ventes(db::Database &appli, const Parametres_Extraction &p)
{
    Resultat_Extraction r;
    r.manque = premierManque(p);
    if (!r.manque.isEmpty())
        return r;
    Verrou_Extraction verrou(appli);
    if (!verrou.tenu()) {
        forms::messageBox(TRAD(QStringLiteral("Une extraction est déjà en cours sur un autre poste.")));
        return r;
    }
    QString enCours;
    try {
        if (!estExport(appli, p.defFactures) || !estExport(appli, p.defClients)) {
            forms::messageBox(TRAD(QStringLiteral("Le format choisi n'est pas un format d'export.")));
            return r;
        }
        // The selection: the period's invoices but the pre-invoices, of the sequence, by number.
        const core::Context &c = core::ctx();
        const auto selection = appli.openRecordset(
            QStringLiteral(
                "SELECT * FROM TFAC WHERE TFAC_DatFact >= ? AND TFAC_DatFact < ? AND TFAC_NumFact NOT LIKE ? "
                "ORDER BY TFAC_NumFact"),
            {p.debut, p.fin.addDays(1), QString(invoicing::prefixePrefacture() + QLatin1Char('%'))},
            db::OpenMode::ReadOnly);
        const int colNum = selection->fieldIndex(QStringLiteral("TFAC_NumFact"));
        const int colExporte = selection->fieldIndex(QStringLiteral("TFAC_EXPORTE"));
        const auto suivante = [&] {
            while (!selection->eof() && !Dans_Sequence(selection->value(colNum).toString(), p.sequence,
                                                       c.ParamG_SeqFac2, c.ParamG_SeqFac3))
                selection->moveNext();
            return !selection->eof();
        };

        // The VAT code table, whole before anything is touched.
        if (appli
                .scalar(QStringLiteral(
                    "SELECT COUNT(*) FROM TTVA WHERE TTVA_Compte IS NULL OR TTVA_CompteEsc IS NULL"))
                .toInt() > 0) {
            forms::messageBox(TRAD(QStringLiteral("Votre table TVA est incomplète - Traitement abandonné")));
            return r;
        }
        const Table_TVA tva = Lire_Table_TVA(appli);
        Recherches_Ecritures recherches(appli);

        db::Transaction t(appli);
        appli.execute(QStringLiteral("DELETE FROM TEXPV"));
        if (!suivante())
            forms::messageBox(TRAD(QStringLiteral("Aucune facture à traiter sur cette période")));
        QStringList numeros;
        qint32 ordinal = 0;
        for (; suivante(); selection->moveNext()) {
            numeros << selection->value(colNum).toString();
            if (selection->value(colExporte).toBool() && !p.force)
                continue;
            enCours = numeros.back();
            if (!Ecritures_Facture(appli, *selection, ordinal, tva, recherches).postee)
                return r; // TEXPV rolled back with the run
            ++ordinal;
        }
        enCours.clear();
        r.traitees = ordinal;

        // The accounting file, kept under a temporary name until the marking commits.
        Execution factures = Executer_Definition_Differee(appli, p.defFactures);
        try {
            Executer_Definition(appli, p.defClients,
                                {{QStringLiteral("TCLI_DatMaj"), QStringLiteral(">="), p.debut},
                                 {QStringLiteral("TCLI_DatMaj"), QStringLiteral("<"), p.fin.addDays(1)}});
        } catch (const std::exception &e) {
            core::showTrap(
                core::trapText(QStringLiteral("Proc. FEXPVENTE/cmd_ok_click(clients)"), core::errorInfo(e)));
        }

        if (factures.export_ && !factures.chemin.isEmpty()) {
            // Every invoice of the selection, already exported included, a few hundred at a time.
            for (qsizetype i = 0; i < numeros.size(); i += 500) {
                const QStringList lot = numeros.mid(i, 500);
                QVariantList params{true};
                for (const QString &num : lot)
                    params << num;
                appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_EXPORTE = ? WHERE TFAC_NumFact IN (") +
                                  QStringList(lot.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                  QLatin1Char(')'),
                              params);
            }
            // The earlier file set aside, the new one given its name, then the marks committed.
            const QString cible = factures.chemin;
            const QString ancien = cible + QStringLiteral(".prec");
            QFile::remove(ancien);
            const bool avait = QFile::exists(cible) && QFile::rename(cible, ancien);
            if (desktop::runState().slot<Injections_Extraction>().renommageRefuse)
                factures.export_->cancelWriting();
            if (!factures.export_->commit()) {
                if (avait)
                    QFile::rename(ancien, cible);
                forms::messageBox(TRAD(
                    QStringLiteral("Le fichier d'export n'a pu être écrit : aucune facture n'est marquée.")));
                return r;
            }
            try {
                t.commit();
            } catch (const db::DbError &) {
                QFile::remove(cible);
                if (avait)
                    QFile::rename(ancien, cible);
                forms::messageBox(TRAD(QStringLiteral(
                    "Le fichier d'export ne doit pas être importé : les factures n'ont pas été marquées.")));
                return r;
            }
            if (avait)
                QFile::remove(ancien);
            r.fichierFactures = cible;
            r.marquees = int(numeros.size());
        } else {
            t.commit();
        }
        forms::messageBox(TRAD(QStringLiteral("Traitement terminé.")));
        r.termine = true;
        return r;
    } catch (const std::exception &e) {
        QString texte =
            core::trapText(QStringLiteral("Proc. FEXPVENTE/cmd_ok_click(Factures)"), core::errorInfo(e));
        texte += QLatin1Char('\r') + TRAD(QStringLiteral("Facture n° ")) + enCours;
        core::showTrap(texte);
        r.traitees = -1;
        return r;
    }
}

namespace testing {
void refuserRenommage(bool refuser)
{
    desktop::runState().slot<Injections_Extraction>().renommageRefuse = refuser;
}
} // namespace testing

} // namespace exchange
