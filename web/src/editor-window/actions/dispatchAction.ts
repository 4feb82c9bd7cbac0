// One dispatcher for the native menu and the keyboard: an action id runs the same thing from either.

import type { Editor } from '@tiptap/core';
import { toggleListSplittingLines } from '../../editor/lists/toggleListSplittingLines';
import { insertTable, tableActions } from '../../editor/tables/tableCommands';
import type { HistoryCommand } from '../../editor/formatting/editCommands';
import { setLinkOnSelection } from '../../editor/formatting/linkToggle';
import { defaultPreferences } from '../../foundation/defaultPreferences';
import { logOnce } from '../../foundation/logOnce';
import { zoomStep, type PreferencesPatch } from '../../foundation/preferences';
import type { Preferences } from '../../foundation/types';
import { headingActionPrefix, headingLevel, isFixedActionId, openRecentActionPrefix, openRecentPath, type FixedActionId } from './actionIds';
import { insertBlockAtCaret } from '../../editor/base/blockInsertionPoint';

/** What a window can do; the optional ones belong to panels a window may not have yet. */
export interface WindowActions {
  newDocument: () => void;
  openDocument: (path?: string) => void;
  save: () => void;
  saveAs: () => void;
  openSettings: (section?: string) => void;
  closeActiveTab: () => void;
  closeWindow: () => void;
  toggleFullScreen: () => void;
  openFolder?: () => void;
  clearRecent?: () => void;
  exportHtml?: () => void;
  exportPdf?: () => void;
  openFind?: () => void;
  openReplace?: () => void;
  pickImage?: () => void;
  checkForUpdates?: () => void;
}

/** Read afresh at each dispatch. */
export interface DispatchContext {
  editor: Editor | null;
  preferences: Preferences | null;
  updatePreferences: (patch: PreferencesPatch) => void;
  actions: WindowActions;
  copyAsMarkdown: () => void;
  copyAsFormatted: () => void;
  runHistoryCommand: (command: HistoryCommand) => void;
  promptLinkUrl: () => Promise<string | null>;
}

type Run = (context: DispatchContext) => void;
type EditorRun = (editor: Editor, context: DispatchContext) => void;

const optional =
  (id: FixedActionId, pick: (actions: WindowActions) => (() => void) | undefined): Run =>
  ({ actions }) => {
    const action = pick(actions);
    if (action) action();
    else logOnce(`action:${id}`, `"${id}" is not available in this window; ignored`);
  };

const onEditor =
  (run: EditorRun): Run =>
  (context) => {
    if (context.editor) run(context.editor, context);
  };

const table = (id: FixedActionId): Run => onEditor((editor) => tableActions[id](editor));

/** A preference toggle: an unknown value counts as its default. */
const toggle =
  (field: 'sidebarVisible' | 'statusBarVisible' | 'focusMode' | 'typewriterMode' | 'sourceMode'): Run =>
  ({ preferences, updatePreferences }) =>
    updatePreferences({ [field]: !(preferences?.[field] ?? defaultPreferences[field]) });

const zoom =
  (delta: number): Run =>
  ({ preferences, updatePreferences }) =>
    updatePreferences({ zoom: zoomStep(preferences?.zoom ?? defaultPreferences.zoom, delta) });

const runs: Record<FixedActionId, Run> = {
  'file.new': ({ actions }) => actions.newDocument(),
  'file.open': ({ actions }) => actions.openDocument(),
  'file.open-folder': optional('file.open-folder', (a) => a.openFolder),
  'file.clear-recent': optional('file.clear-recent', (a) => a.clearRecent),
  'file.save': ({ actions }) => actions.save(),
  'file.save-as': ({ actions }) => actions.saveAs(),
  'file.export-html': optional('file.export-html', (a) => a.exportHtml),
  'file.export-pdf': optional('file.export-pdf', (a) => a.exportPdf),
  'file.settings': ({ actions }) => actions.openSettings(),
  'file.close': ({ actions }) => actions.closeActiveTab(),
  'file.exit': ({ actions }) => actions.closeWindow(),
  'edit.undo': (c) => c.runHistoryCommand('undo'),
  'edit.redo': (c) => c.runHistoryCommand('redo'),
  'edit.copy-markdown': (c) => c.copyAsMarkdown(),
  'edit.copy-formatted': (c) => c.copyAsFormatted(),
  'edit.find': optional('edit.find', (a) => a.openFind),
  'edit.replace': optional('edit.replace', (a) => a.openReplace),
  'format.bold': onEditor((e) => e.chain().focus().toggleBold().run()),
  'format.italic': onEditor((e) => e.chain().focus().toggleItalic().run()),
  'format.strikethrough': onEditor((e) => e.chain().focus().toggleStrike().run()),
  'format.code': onEditor((e) => e.chain().focus().toggleCode().run()),
  'format.link': onEditor((editor, c) => {
    void c.promptLinkUrl().then((href) => {
      if (href) setLinkOnSelection(editor, href);
    });
  }),
  'format.image': optional('format.image', (a) => a.pickImage),
  'format.paragraph': onEditor((e) => e.chain().focus().setParagraph().run()),
  'format.blockquote': onEditor((e) => e.chain().focus().toggleBlockquote().run()),
  'format.ordered-list': onEditor((e) => toggleListSplittingLines(e, 'orderedList')),
  'format.bullet-list': onEditor((e) => toggleListSplittingLines(e, 'bulletList')),
  'format.task-list': onEditor((e) => toggleListSplittingLines(e, 'taskList')),
  'format.code-block': onEditor((e) => e.chain().focus().toggleCodeBlock().run()),
  'format.table': onEditor(insertTable),
  'format.table.insert-row-above': table('format.table.insert-row-above'),
  'format.table.insert-row-below': table('format.table.insert-row-below'),
  'format.table.delete-row': table('format.table.delete-row'),
  'format.table.insert-column-left': table('format.table.insert-column-left'),
  'format.table.insert-column-right': table('format.table.insert-column-right'),
  'format.table.delete-column': table('format.table.delete-column'),
  'format.table.delete': table('format.table.delete'),
  'format.table.align-left': table('format.table.align-left'),
  'format.table.align-center': table('format.table.align-center'),
  'format.table.align-right': table('format.table.align-right'),
  'format.table.align-default': table('format.table.align-default'),
  'format.horizontal-rule': onEditor((e) => insertBlockAtCaret(e, (chain) => chain.setHorizontalRule())),
  'view.toggle-sidebar': toggle('sidebarVisible'),
  'view.toggle-status-bar': toggle('statusBarVisible'),
  'view.focus-mode': toggle('focusMode'),
  'view.typewriter-mode': toggle('typewriterMode'),
  'view.source-mode': toggle('sourceMode'),
  'view.full-screen': ({ actions }) => actions.toggleFullScreen(),
  'view.theme.light': ({ updatePreferences }) => updatePreferences({ theme: 'light' }),
  'view.theme.dark': ({ updatePreferences }) => updatePreferences({ theme: 'dark' }),
  'view.theme.midnight': ({ updatePreferences }) => updatePreferences({ theme: 'midnight' }),
  'view.theme.system': ({ updatePreferences }) => updatePreferences({ theme: 'system' }),
  'view.zoom-in': zoom(0.1),
  'view.zoom-out': zoom(-0.1),
  'view.zoom-reset': ({ updatePreferences }) => updatePreferences({ zoom: 1 }),
  'help.shortcuts': ({ actions }) => actions.openSettings('Shortcuts'),
  'help.check-updates': optional('help.check-updates', (a) => a.checkForUpdates),
  'help.about': ({ actions }) => actions.openSettings('About'),
};

/** Runs the action of `id`; an id that names none is ignored (noted once). Never throws. */
export function dispatchAction(id: unknown, context: DispatchContext): void {
  if (typeof id !== 'string') {
    logOnce('action:not-text', 'a menu action that is not a text was ignored');
    return;
  }
  try {
    if (id.startsWith(openRecentActionPrefix)) {
      const path = openRecentPath(id);
      if (path === null) logOnce(`action:${id}`, `the action "${id}" names no file; ignored`);
      else context.actions.openDocument(path);
      return;
    }
    if (id.startsWith(headingActionPrefix)) {
      const level = headingLevel(id);
      if (level === null) logOnce(`action:${id}`, `the action "${id}" names no heading level; ignored`);
      else context.editor?.chain().focus().toggleHeading({ level }).run();
      return;
    }
    if (isFixedActionId(id)) {
      runs[id](context);
      return;
    }
    logOnce(`action:${id}`, `unknown action "${id}" ignored`);
  } catch (err) {
    logOnce(`action-failed:${id}`, `the action "${id}" failed: ${String(err)}`);
  }
}
