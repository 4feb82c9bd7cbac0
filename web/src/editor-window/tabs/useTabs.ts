// The tab list of an editor window, with the session of "main" restored and saved.

import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { loadSessionState, saveSessionState } from '../../foundation/ipc';
import { TabList } from './tabList';
import { sessionKey, sessionValue } from './tabRecords';

/** Quiet time after the last change of the open files before the session is written. */
export const sessionSaveDelayMs = 500;

export function useTabs(bootstrapText: string, options: { persistSession?: boolean } = {}) {
  const persistSession = options.persistSession ?? true;
  const [list] = useState(() => new TabList(bootstrapText));
  const state = useSyncExternalStore(list.subscribe, list.getState);

  const asked = useRef(false);
  useEffect(() => {
    if (!persistSession || asked.current) return;
    asked.current = true;
    loadSessionState().then(
      (session) => list.restoreSession(session),
      () => list.restoreSession(null),
    );
  }, [list, persistSession]);

  const value = sessionValue(state);
  const key = sessionKey(value);
  const loaded = persistSession && list.sessionLoaded;
  useEffect(() => {
    if (!loaded) return;
    const timer = setTimeout(() => {
      saveSessionState(sessionValue(list.getState())).catch(() => {});
    }, sessionSaveDelayMs);
    return () => clearTimeout(timer);
  }, [list, loaded, key]);

  const active = list.activeTab;
  return {
    list,
    tabs: state.tabs,
    activeTabId: active.id,
    activeTab: active,
    activeEditor: list.editors.get(active.id) ?? null,
    activeActions: list.actions.get(active.id) ?? null,
    activeCounts: list.activeCounts(),
    anyDirty: list.anyDirty,
  };
}
