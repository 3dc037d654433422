#pragma once
// What a run wrote into one of its documents, undone: the document's rows past the marks taken
// when the run first registered it, the orders' lines given back (fulfilled quantities, states,
// markers, committed quantities and values), the header when the run made it and nothing else is
// in it, the document's registration and lock.
#include <QString>
#include <cstdint>
#include <optional>

class scEvaOrdVen;

// The document as the run found it: its highest RigLiv and expense Riga, and whether the run
// made its header. Kept in the document's lock row, where a killed run does not lose them.
struct SegniDocumento {
    int32_t rigLiv = 0;
    int32_t rigaSpese = 0;
    bool nuova = false;
};

// The marks' text in the lock row, and back; nullopt for a text that holds none.
QString TestoSegni(const SegniDocumento &s);
std::optional<SegniDocumento> LeggiSegni(const QString &testo);

// The marks of the run's document numRif (year oiAnno) as it stands now, written into its lock
// row (the record set `chiaveLock` of the locks stands on it), in the caller's transaction.
void SegnaDocumento(scEvaOrdVen &eva, const QString &chiaveLock, int32_t numRif, bool nuova);

// The outcome of an undo: what the list says of it.
struct Annullamento {
    bool fatto = false;      // undone, in one transaction
    QString ordini;          // the orders given back ("n.rif 1 anno 2024, n.rif 2 anno 2024")
    bool testataTolta = false; // the header went with it
    QString avvisi;          // lines the list adds (a number left unused, commitments to check)
    QString motivo;          // why it was not undone
};

// Undoes what the run wrote into document anno/numRif, in a transaction of its own that also
// deletes its DocDaElab row and its lock row; nothing is changed when it cannot be undone
// (motivo says why). An order held by another program is not touched: the document then stays.
Annullamento AnnullaDocumento(scEvaOrdVen &eva, int16_t anno, int32_t numRif, const SegniDocumento &segni);
