#pragma once
// The menu server's user, whom every lock, document in progress, saved request and staging row
// of a run names: a run, a picking or a recovery without it would hold orders that no one could
// ever release or recover.

// Whether the menu server names the current user; when it does not, the user is told why
// nothing can start.
bool UtenteMenuIndicato();
