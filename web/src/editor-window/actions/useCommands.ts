// Connects the dispatcher to the window: "menu" events addressed to this window and its key presses.

import type { Editor } from '@tiptap/core';
import { useEffect } from 'react';
import { copyAsFormattedText, copyAsMarkdown, runClipboardCopy } from '../../editor/formatting/copyCommands';
import { runHistoryCommand } from '../../editor/formatting/editCommands';
import type { PreferencesPatch } from '../../foundation/preferences';
import type { Preferences } from '../../foundation/types';
import { useSubscription } from '../../foundation/useSubscription';
import { listen } from '../../framework/bridge';
import { dispatchAction, type DispatchContext, type WindowActions } from './dispatchAction';
import { promptLinkUrl } from './promptLinkUrl';
import { shortcutToAction } from './shortcuts';
import { useLatestCallback } from '../../foundation/useLatestCallback';

export interface CommandInputs {
  editor: Editor | null;
  preferences: Preferences | null;
  updatePreferences: (patch: PreferencesPatch) => void;
  actions: WindowActions;
  onError: (message: string) => void;
}

/** The dispatch context of the latest inputs. */
export function dispatchContext(inputs: CommandInputs): DispatchContext {
  const { editor, onError } = inputs;
  return {
    editor: inputs.editor,
    preferences: inputs.preferences,
    updatePreferences: inputs.updatePreferences,
    actions: inputs.actions,
    copyAsMarkdown: () => void runClipboardCopy(() => copyAsMarkdown(editor), onError),
    copyAsFormatted: () => void runClipboardCopy(() => copyAsFormattedText(editor), onError),
    runHistoryCommand: (command) => runHistoryCommand(editor, command),
    promptLinkUrl,
  };
}

/**
 * Runs the "menu" events of this window and its shortcut keys through one dispatcher. A key the
 * editor already handled (its default prevented) runs nothing; a key that runs an action has its
 * default prevented, so the native menu's accelerator for it does not run it a second time.
 */
export function useCommands(inputs: CommandInputs): void {
  const run = useLatestCallback((id: unknown) => dispatchAction(id, dispatchContext(inputs)));

  useSubscription(() => listen<unknown>('menu', (event) => run(event.payload)), []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.isComposing) return;
      const id = shortcutToAction(event);
      if (id === null) return;
      event.preventDefault();
      run(id);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [run]);
}
