#pragma once
// The store's words for the engine's result codes, for the callers that report a failed change
// themselves (the editors). One place decides which text a code gets, so that the same failure
// reads the same wherever it happens.

// The text id (lang/TextIds.h) that explains why a change with this result was not stored.
// PB_OK has none (0). Codes the store has no words of its own for, and -1 (no engine), get the
// general text.
unsigned StoreResultTextId(int resultCode);

// True for the results that the store's editing calls tell the user about themselves when they
// are asked to show messages (a duplicate, a full phonebook). A caller that asked for messages
// reports every other failure, and these never, so that one failure never shows two boxes.
bool StoreReportsResult(int resultCode);
