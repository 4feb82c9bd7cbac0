// A window's page that stopped several times in a row is loaded again with the number of stops
// in its address (the host does this): it then asks before restoring the documents that were
// open, since one of them may be what stops it.

import { confirmDialog } from '../../foundation/dialogs';
import { translate, translations, useUiLanguageStore } from '../../foundation/i18n';

/** How many times in a row the page stopped before this load, from its address; 0 when it did not. */
export function pageStoppedCount(search: string = window.location.search): number {
  const stops = Number(new URLSearchParams(search).get('pageStopped'));
  return Number.isInteger(stops) && stops > 0 ? stops : 0;
}

function text(key: string, count: number): string {
  const language = useUiLanguageStore.getState().language;
  return translate(translations[language], translations.en, language, `general.pageStopped.${key}`, { count });
}

/** Asks whether the documents that were open are restored; true to restore them. */
export function askToRestoreAfterStops(stops: number): Promise<boolean> {
  return confirmDialog({
    title: text('title', stops),
    message: text('message', stops),
    confirmLabel: text('restore', stops),
    cancelLabel: text('without', stops),
  });
}

/** The line shown in a window with no documents to restore. */
export function pageStoppedNotice(stops: number): string {
  return text('notice', stops);
}
