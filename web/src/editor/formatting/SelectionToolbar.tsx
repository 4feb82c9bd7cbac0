// The small toolbar above a text selection: marks, link, and the two list kinds.

import type { Editor } from '@tiptap/core';
import { BubbleMenu } from '@tiptap/react/menus';
import { toggleListSplittingLines } from '../lists/toggleListSplittingLines';
import { listButtons, markButtons, shouldShowSelectionToolbar, toggleMark } from './formattingItems';
import { BulletListIcon, LinkIcon, OrderedListIcon } from './icons';
import { toggleLinkWithPrompt } from './linkToggle';
import { useEditorTransactions } from './useEditorState';
import './formatting.css';

export interface SelectionToolbarProps {
  editor: Editor;
  onPromptLinkUrl: () => Promise<string | null>;
}

const shouldShow = ({ editor, view }: { editor: Editor; view: { hasFocus: () => boolean } }) =>
  shouldShowSelectionToolbar(editor, view.hasFocus());

export function SelectionToolbar({ editor, onPromptLinkUrl }: SelectionToolbarProps) {
  return (
    <BubbleMenu editor={editor} className="floating-toolbar floating-panel" shouldShow={shouldShow}>
      <SelectionToolbarButtons editor={editor} onPromptLinkUrl={onPromptLinkUrl} />
    </BubbleMenu>
  );
}

/** The toolbar shows for a selection only; typing with a caret leaves its buttons as they are. */
const hasSelection = (editor: Editor) => !editor.state.selection.empty;

/** The buttons, apart from their floating place. */
export function SelectionToolbarButtons({ editor, onPromptLinkUrl }: SelectionToolbarProps) {
  useEditorTransactions(editor, hasSelection);
  // A press on a button must not take the focus (and the toolbar) away from the editor.
  const keepFocus = (event: React.MouseEvent) => event.preventDefault();
  return (
    <>
      {markButtons.map((b) => (
        <button
          key={b.mark}
          type="button"
          className={`icon-button ${b.glyphClass}`}
          title={b.title}
          aria-pressed={editor.isActive(b.mark)}
          onMouseDown={keepFocus}
          onClick={() => toggleMark(editor, b.mark)}
        >
          {b.label}
        </button>
      ))}
      <button
        type="button"
        className="icon-button"
        title="Link"
        aria-label="Link"
        aria-pressed={editor.isActive('link')}
        onMouseDown={keepFocus}
        onClick={() => void toggleLinkWithPrompt(editor, onPromptLinkUrl)}
      >
        <LinkIcon />
      </button>
      {listButtons.map((b) => (
        <button
          key={b.kind}
          type="button"
          className="icon-button"
          title={b.title}
          aria-label={b.title}
          aria-pressed={editor.isActive(b.kind)}
          onMouseDown={keepFocus}
          onClick={() => toggleListSplittingLines(editor, b.kind)}
        >
          {b.kind === 'orderedList' ? <OrderedListIcon /> : <BulletListIcon />}
        </button>
      ))}
    </>
  );
}
