// The editor window's update flow: the automatic check in "main", the manual
// check from Help › Check for Updates, the offer, the download with its
// progress in the banner, the installation and the restart.

import { useCallback, useEffect, useRef } from 'react';
import { confirmDialog } from '../../foundation/dialogs';
import type { Preferences } from '../../foundation/types';
import { relaunch } from '../../framework/process';
import { check, releaseUpdate, type DownloadEvent, type Update } from '../../framework/updater';
import { useAppVersion } from '../../foundation/useAppVersion';
import { decideOutcome, downloadingText, updateTexts, type CheckResult, type CheckTrigger } from './updateTexts';
import { useLatestCallback } from '../../foundation/useLatestCallback';

export interface UpdaterOptions {
  preferences: Preferences | null;
  /** The window is "main": only it checks by itself. */
  isPrimaryWindow: boolean;
  anyDirty: boolean;
  onNotice: (message: string) => void;
}

/** The banner's progress line for one download's events. */
export function progressReporter(onNotice: (message: string) => void): (event: DownloadEvent) => void {
  let total: number | null | undefined = null;
  let received = 0;
  return (event) => {
    if (event.event === 'Started') {
      total = event.data.contentLength;
      received = 0;
    } else if (event.event === 'Progress') {
      received += event.data.chunkLength;
    } else {
      return;
    }
    onNotice(downloadingText(received, total));
  };
}

async function checkResult(): Promise<{ result: CheckResult; update: Update | null }> {
  try {
    const update = await check();
    if (!update) return { result: { kind: 'upToDate' }, update: null };
    return { result: { kind: 'available', version: update.version, notes: update.body }, update };
  } catch {
    return { result: { kind: 'failed' }, update: null };
  }
}

export function useUpdater({ preferences, isPrimaryWindow, anyDirty, onNotice }: UpdaterOptions): { checkForUpdates: () => void } {
  const version = useAppVersion();
  const notify = useLatestCallback((message: string) => onNotice(message));
  /** The version shown and whether documents are unsaved, as of the latest render. */
  const situation = useLatestCallback(() => ({ version, anyDirty }));
  const running = useRef(false);

  const runCheck = useCallback(async (trigger: CheckTrigger) => {
    if (running.current) return;
    running.current = true;
    try {
      const { result, update } = await checkResult();
      const now = situation();
      const outcome = decideOutcome(result, trigger, now.version, now.anyDirty);
      if (outcome.kind === 'notice') notify(outcome.message);
      if (outcome.kind !== 'offer' || !update) return;
      const accepted = await confirmDialog({
        title: updateTexts.offerTitle,
        message: outcome.message,
        confirmLabel: updateTexts.offerConfirm,
        cancelLabel: updateTexts.offerCancel,
      });
      if (!accepted) {
        releaseUpdate(update);
        return;
      }
      try {
        await update.downloadAndInstall(progressReporter(notify));
      } catch {
        notify(updateTexts.installFailed);
        releaseUpdate(update);
        return;
      }
      if (situation().anyDirty) {
        notify(updateTexts.installedForNextStart);
        return;
      }
      // Every window is asked to close (each asks about its own unsaved
      // changes); the program starts anew once all have closed.
      await relaunch().catch(() => notify(updateTexts.installedForNextStart));
    } finally {
      running.current = false;
    }
  }, [notify, situation]);

  const autoChecked = useRef(false);
  const autoCheck = preferences?.autoUpdateCheck === true;
  useEffect(() => {
    if (!isPrimaryWindow || autoChecked.current || !autoCheck || !version) return;
    autoChecked.current = true;
    void runCheck('automatic');
  }, [isPrimaryWindow, autoCheck, version, runCheck]);

  const checkForUpdates = useCallback(() => void runCheck('manual'), [runCheck]);
  return { checkForUpdates };
}
