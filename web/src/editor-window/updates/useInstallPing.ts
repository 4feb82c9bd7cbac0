import { useEffect } from 'react';
import type { Preferences } from '../../foundation/types';
import { sendInstallPing } from './installPing';

/** Sends the install ping the first time the shown preferences allow it (once per program run). */
export function useInstallPing(preferences: Preferences | null): void {
  const enabled = preferences?.installPingEnabled === true;
  useEffect(() => {
    if (enabled) void sendInstallPing();
  }, [enabled]);
}
