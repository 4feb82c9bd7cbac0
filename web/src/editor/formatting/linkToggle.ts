// The link button of the toolbar and the context menu: remove a link, or ask for an address and set one.

import type { Editor } from '@tiptap/core';

export type LinkToggleAction = 'unset' | 'prompt-then-set';

/** "unset" when the selection carries a link, else "prompt-then-set". */
export function linkToggleAction(editor: Editor): LinkToggleAction {
  return editor.isActive('link') ? 'unset' : 'prompt-then-set';
}

/** Sets a link with `href` over the selection; the link mark refuses addresses it does not allow. */
export function setLinkOnSelection(editor: Editor, href: string): void {
  editor.chain().focus().setLink({ href }).run();
}

/** Removes the link at the selection (the whole link around a caret), or asks and sets one. */
export async function toggleLinkWithPrompt(editor: Editor, promptUrl: () => Promise<string | null>): Promise<void> {
  if (linkToggleAction(editor) === 'unset') {
    editor.chain().focus().extendMarkRange('link').unsetLink().run();
    return;
  }
  const href = await promptUrl();
  if (href) setLinkOnSelection(editor, href);
}
