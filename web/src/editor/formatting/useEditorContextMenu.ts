import type { Editor } from '@tiptap/core';
import { useCallback, useEffect, useState } from 'react';

export interface EditorContextMenuState {
  x: number;
  y: number;
  /** The document position under the pointer, or null. */
  docPos: number | null;
}

/** The editor context menu's state; it closes whenever the active editor changes. */
export function useEditorContextMenu(editor: Editor | null) {
  const [state, setState] = useState<EditorContextMenuState | null>(null);
  useEffect(() => setState(null), [editor]);
  const open = useCallback((x: number, y: number, docPos: number | null = null) => setState({ x, y, docPos }), []);
  const close = useCallback(() => setState(null), []);
  return { state, open, close };
}

/**
 * The window's right clicks: the webview's own menu never shows, and a right click inside the
 * active editor opens the editor's menu at the pointer. The press of the right button leaves the
 * selection where it is (the webview would put the caret under the pointer), so the menu's Cut
 * and Copy act on what was selected.
 */
export function useWindowContextMenu(editor: Editor | null, open: (x: number, y: number, docPos: number | null) => void): void {
  useEffect(() => {
    const onContextMenu = (event: MouseEvent) => {
      event.preventDefault();
      if (!editor || editor.isDestroyed) return;
      const dom = editor.view.dom;
      if (!(event.target instanceof Node) || !dom.contains(event.target)) return;
      const at = editor.view.posAtCoords({ left: event.clientX, top: event.clientY });
      open(event.clientX, event.clientY, at ? at.pos : null);
    };
    const onPress = (event: MouseEvent) => {
      if (event.button !== 2 || !editor || editor.isDestroyed) return;
      if (event.target instanceof Node && editor.view.dom.contains(event.target)) event.preventDefault();
    };
    window.addEventListener('contextmenu', onContextMenu);
    window.addEventListener('mousedown', onPress, true);
    return () => {
      window.removeEventListener('contextmenu', onContextMenu);
      window.removeEventListener('mousedown', onPress, true);
    };
  }, [editor, open]);
}
