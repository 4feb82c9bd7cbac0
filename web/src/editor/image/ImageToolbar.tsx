import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import { computePosition, flip, offset, shift } from '@floating-ui/dom';
import { useLayoutEffect, useRef } from 'react';
import { useEditorTransactions } from '../formatting/useEditorState';
import { parsePositiveInteger } from '../markdown/imageMarkdown';
import { imageToolbarActions as act, selectedImage } from './imageToolbarActions';
import './imageToolbar.css';

export interface ImageToolbarProps {
  editor: Editor;
  onPickReplacement: () => Promise<string | null>;
  onError: (message: string) => void;
}

/** Whether the toolbar of a selected image shows. */
export function showImageToolbar(editor: Editor): boolean {
  const sel = editor.state.selection;
  return editor.isEditable && editor.isFocused && sel instanceof NodeSelection && sel.node.type.name === 'image';
}

/** The toolbar over a selected image, placed by Floating UI above it (below when there is no room). */
export function ImageToolbar({ editor, onPickReplacement, onError }: ImageToolbarProps) {
  useEditorTransactions(editor, showImageToolbar);
  const toolbar = useRef<HTMLDivElement>(null);
  const shown = !editor.isDestroyed && showImageToolbar(editor);
  const image = shown ? selectedImage(editor) : null;
  useLayoutEffect(() => {
    const element = toolbar.current;
    if (!element || !image) return;
    const anchor = editor.view.nodeDOM(image.pos);
    if (!(anchor instanceof HTMLElement)) return;
    let current = true;
    void computePosition(anchor, element, { strategy: 'fixed', placement: 'top', middleware: [offset(8), flip(), shift({ padding: 8 })] }).then(
      ({ x, y }) => {
        if (!current) return;
        element.style.left = `${x}px`;
        element.style.top = `${y}px`;
      },
    );
    return () => {
      current = false;
    };
  });
  if (!image) return null;
  const width = parsePositiveInteger(image.attrs.width);
  const sized = image.attrs.width != null || image.attrs.height != null;
  const button = (label: string, onClick: () => void) => (
    <button type="button" className="icon-button text-button" onMouseDown={(e) => e.preventDefault()} onClick={onClick}>
      {label}
    </button>
  );
  return (
    <div ref={toolbar} className="floating-toolbar floating-panel lq-image-toolbar" role="toolbar" aria-label="Image">
      {button('Alt…', () => void act.alt(editor))}
      {button('Title…', () => void act.title(editor))}
      {button(width === null ? 'Width…' : `${width}px`, () => void act.width(editor, onError))}
      {sized && button('Reset size', () => act.resetSize(editor))}
      <span className="floating-toolbar-separator" aria-hidden="true" />
      {button('Replace…', () => void act.replace(editor, onPickReplacement))}
      {button('Reveal', () => void act.reveal(editor, onError))}
      {button('Remove', () => act.remove(editor))}
    </div>
  );
}
