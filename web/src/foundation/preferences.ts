// The page's live copy of the host's preferences record.

import { useCallback, useEffect, useRef, useState } from 'react';
import { listen } from '../framework/bridge';
import { useSubscription } from './useSubscription';
import { loadPreferences, mergePreferences } from './ipc';
import type { Preferences } from './types';

/** Quiet time before the page's pending changes go to the host. */
export const mergeDelayMs = 500;
export const minZoom = 0.5;
export const maxZoom = 2;

/** min(max(value, min), max): with max below min the result is max. */
export function clamp(value: number, min: number, max: number): number {
  return Math.min(Math.max(value, min), max);
}

/** The zoom one step away, kept within the zoom bounds and not rounded. */
export function zoomStep(zoom: number, delta: number): number {
  return Math.min(maxZoom, Math.max(minZoom, zoom + delta));
}

export type PreferencesPatch = Partial<Preferences>;

export interface PreferencesHook {
  preferences: Preferences | null;
  loaded: boolean;
  updatePreferences: (patch: PreferencesPatch) => void;
  /**
   * Sends the pending changes now instead of after the quiet time, for a page about to go;
   * settles when the host has answered (never rejects).
   */
  flushPreferences: () => Promise<void>;
}

/**
 * One live copy of the preferences per page. A change shows at once and reaches the host
 * `mergeDelayMs` after the last change of the shown record; every record the host broadcasts
 * is shown with the page's own unacknowledged changes laid over it.
 */
export function usePreferences(): PreferencesHook {
  const [preferences, setPreferences] = useState<Preferences | null>(null);
  const [loaded, setLoaded] = useState(false);
  const shown = useRef<Preferences | null>(null);
  const pending = useRef<PreferencesPatch>({});
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mounted = useRef(false);

  const sendPending = useCallback((): Promise<void> => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    const sent: PreferencesPatch = { ...pending.current };
    return mergePreferences(sent).then(
      () => {
        const left: Record<string, unknown> = { ...pending.current };
        for (const key of Object.keys(sent) as (keyof Preferences)[]) {
          if (left[key] === sent[key]) delete left[key];
        }
        pending.current = left as PreferencesPatch;
      },
      () => {
        // Refused: the values stay shown and pending, and go again with the next change.
      },
    );
  }, []);

  const show = useCallback(
    (record: Preferences) => {
      if (!mounted.current) return;
      shown.current = record;
      setPreferences(record);
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = null;
      if (Object.keys(pending.current).length > 0) timer.current = setTimeout(sendPending, mergeDelayMs);
    },
    [sendPending],
  );

  const updatePreferences = useCallback(
    (patch: PreferencesPatch) => {
      pending.current = { ...pending.current, ...patch };
      if (shown.current) show({ ...shown.current, ...patch });
    },
    [show],
  );

  const flushPreferences = useCallback(
    () => (Object.keys(pending.current).length > 0 ? sendPending() : Promise.resolve()),
    [sendPending],
  );

  useEffect(() => {
    mounted.current = true;

    loadPreferences().then(
      (record) => {
        if (!mounted.current) return;
        show({ ...record, ...pending.current });
        setLoaded(true);
      },
      () => {
        if (mounted.current) setLoaded(true);
      },
    );

    return () => {
      mounted.current = false;
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = null;
    };
  }, [show]);
  useSubscription(() => listen<Preferences>('preferences-changed', (event) => show({ ...event.payload, ...pending.current })), [show]);

  return { preferences, loaded, updatePreferences, flushPreferences };
}
