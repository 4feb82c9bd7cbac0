// The editor's right-click menu: clipboard, formatting, image, lists, table commands and copies.

import type { Editor } from '@tiptap/core';
import { Fragment } from 'react';
import { useContextMenuPosition } from '../../foundation/contextMenu';
import { copyAsFormattedText, copyAsMarkdown, runClipboardCopy } from './copyCommands';
import { runNativeEditCommand } from './editCommands';
import { toggleListSplittingLines } from '../lists/toggleListSplittingLines';
import { getTableContext, runTableCommand, setColumnAlignment, tableCommandEnablement } from '../tables/tableCommands';
import { alignmentItems, clipboardItems, copyItems, editorMenuEnablement, listButtons, markButtons, tableItems, toggleMark } from './formattingItems';
import { misspelledWordAt } from '../spelling/spellcheckExtension';
import { spellingMenuEntries, useSpellSuggestions } from '../spelling/spellingMenu';
import { toggleLinkWithPrompt } from './linkToggle';
import type { EditorContextMenuState } from './useEditorContextMenu';
import { useEditorTransactions } from './useEditorState';

export interface EditorContextMenuProps {
  editor: Editor;
  state: EditorContextMenuState | null;
  onClose: () => void;
  onPromptLinkUrl: () => Promise<string | null>;
  onPickImage: () => void;
  onError: (message: string) => void;
}

export function EditorContextMenu(props: EditorContextMenuProps) {
  if (props.state === null) return null;
  return <OpenEditorContextMenu {...props} state={props.state} />;
}

const Separator = () => <div className="context-menu-separator" role="separator" />;

function OpenEditorContextMenu({ editor, state, onClose, onPromptLinkUrl, onPickImage, onError }: EditorContextMenuProps & { state: EditorContextMenuState }) {
  useEditorTransactions(editor);
  const { menuRef, className, style, runAndClose } = useContextMenuPosition({ x: state.x, y: state.y }, onClose);
  const { cutCopyEnabled, formattingEnabled, listsEnabled } = editorMenuEnablement(editor);
  const table = getTableContext(editor);
  const tableEnabled = tableCommandEnablement(table);
  const linkActive = editor.isActive('link');
  const misspelled = state.docPos === null ? null : misspelledWordAt(editor.state, state.docPos);
  const suggestions = useSpellSuggestions(misspelled?.word ?? null);
  const spelling = state.docPos === null ? [] : spellingMenuEntries(editor, state.docPos, suggestions, onError);

  const item = (label: string, action: () => void, options: { disabled?: boolean; role?: string; checked?: boolean } = {}) => (
    <button
      key={label}
      type="button"
      role={options.role ?? 'menuitem'}
      aria-checked={options.checked === undefined ? undefined : options.checked}
      disabled={options.disabled}
      onClick={() => runAndClose(action)}
    >
      {label}
    </button>
  );

  return (
    <div ref={menuRef} className={className} role="menu" style={style}>
      {spelling.map((entry, i) =>
        entry.kind === 'separator' ? <Separator key={`spelling-${String(i)}`} /> : item(entry.label, entry.run),
      )}
      {clipboardItems.map((c) =>
        item(c.label, () => runNativeEditCommand(editor, c.command), { disabled: c.needsSelection && !cutCopyEnabled }),
      )}
      <Separator />
      {markButtons.map((b) =>
        item(b.title, () => toggleMark(editor, b.mark), { disabled: !formattingEnabled, role: 'menuitemcheckbox', checked: editor.isActive(b.mark) }),
      )}
      {item(linkActive ? 'Remove Link' : 'Link', () => void toggleLinkWithPrompt(editor, onPromptLinkUrl), {
        disabled: !formattingEnabled,
        role: 'menuitemcheckbox',
        checked: linkActive,
      })}
      {item('Image…', onPickImage)}
      <Separator />
      {listButtons.map((b) =>
        item(b.title, () => toggleListSplittingLines(editor, b.kind), { disabled: !listsEnabled, role: 'menuitemcheckbox', checked: editor.isActive(b.kind) }),
      )}
      {table.inTable && (
        <Fragment>
          <Separator />
          {tableItems.map((t) => item(t.label, () => runTableCommand(editor, t.command), { disabled: !tableEnabled[t.command] }))}
          <Separator />
          {alignmentItems.map((a) =>
            item(a.label, () => setColumnAlignment(editor, a.alignment), { role: 'menuitemradio', checked: table.columnAlignment === a.alignment }),
          )}
        </Fragment>
      )}
      <Separator />
      {copyItems.map((c) =>
        item(c.label, () => void runClipboardCopy(() => (c.copy === 'markdown' ? copyAsMarkdown(editor) : copyAsFormattedText(editor)), onError)),
      )}
    </div>
  );
}
