import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { NodeView } from '@tiptap/pm/view';
import { parsePositiveInteger } from '../markdown/imageMarkdown';
import type { ImageStorage, RefreshableImageView } from './imageNode';
import { imageAddressForFile } from './imageSourceCache';
import { resolveImageTarget } from './resolveImageTarget';

/** The narrowest width the resize handle gives an image. */
export const minImageWidth = 32;

/** The width a drag of the handle gives: at least `minImageWidth`, at most the editor's width (none when it is 0). */
export function resizedWidth(startWidth: number, moved: number, containerWidth: number): number {
  let w = Math.round(startWidth + moved);
  w = Math.max(minImageWidth, w);
  if (containerWidth > 0) w = Math.min(containerWidth, w);
  return w;
}

/**
 * The view of one image: the picture, its label while it cannot be shown, and the handle that
 * resizes it. A source that cannot be resolved, read or allowed shows as missing; nothing blocks.
 */
export class ImageNodeView implements NodeView, RefreshableImageView {
  readonly dom: HTMLSpanElement;
  private readonly img: HTMLImageElement;
  private readonly handle: HTMLSpanElement;
  private node: PMNode;
  private resolving: string | null = null;
  private alive = true;

  constructor(
    node: PMNode,
    private readonly editor: Editor,
    private readonly getPos: () => number | undefined,
    private readonly storage: ImageStorage,
  ) {
    this.node = node;
    this.dom = document.createElement('span');
    this.dom.className = 'lq-image';
    this.img = document.createElement('img');
    this.img.draggable = false;
    this.handle = document.createElement('span');
    this.handle.className = 'lq-image-resize';
    this.handle.setAttribute('aria-hidden', 'true');
    this.dom.append(this.img, this.handle);
    this.img.addEventListener('load', () => this.dom.removeAttribute('data-missing'));
    this.img.addEventListener('error', () => this.dom.setAttribute('data-missing', 'true'));
    this.handle.addEventListener('pointerdown', this.startResize);
    storage.views.add(this);
    this.render();
  }

  private render(): void {
    const { src, alt, title } = this.node.attrs;
    this.img.alt = typeof alt === 'string' ? alt : '';
    if (typeof title === 'string' && title !== '') this.img.title = title;
    else this.img.removeAttribute('title');
    this.dom.dataset.label = typeof alt === 'string' && alt !== '' ? alt : typeof src === 'string' ? src : '';
    const width = parsePositiveInteger(this.node.attrs.width);
    if (width === null) this.img.removeAttribute('width');
    else this.img.setAttribute('width', String(width));
    const source = typeof src === 'string' ? src : '';
    if (source !== this.resolving) this.resolve(source);
  }

  private resolve(source: string): void {
    this.resolving = source;
    this.dom.setAttribute('data-missing', 'true');
    const target = resolveImageTarget(source, this.storage.documentPath);
    const settle = (address: string | null) => {
      if (!this.alive || this.resolving !== source) return;
      if (address === null) this.img.removeAttribute('src');
      else this.img.src = address;
    };
    if (target.kind === 'url') settle(target.url);
    else if (target.kind === 'file') void imageAddressForFile(target.path).then(settle);
    else settle(null);
  }

  /** Resolves the source again (the document's path changed). */
  refresh(): void {
    this.resolving = null;
    this.render();
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.render();
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }

  stopEvent(event: Event): boolean {
    return event.target === this.handle;
  }

  destroy(): void {
    this.alive = false;
    this.storage.views.delete(this);
    this.handle.removeEventListener('pointerdown', this.startResize);
  }

  private startResize = (event: PointerEvent): void => {
    if (!this.editor.isEditable || event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    const handle = this.handle;
    try {
      handle.setPointerCapture(event.pointerId);
    } catch {
      // Capture is a nicety; moves still arrive on the window.
    }
    const startX = event.clientX;
    const startWidth = this.img.getBoundingClientRect().width;
    const containerWidth = this.editor.view.dom.clientWidth;
    let current = parsePositiveInteger(this.node.attrs.width) ?? Math.round(startWidth);
    const move = (e: PointerEvent) => {
      const w = resizedWidth(startWidth, e.clientX - startX, containerWidth);
      if (w === current) return;
      current = w;
      this.img.setAttribute('width', String(w));
    };
    const finish = (e: PointerEvent) => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', finish);
      handle.removeEventListener('pointercancel', finish);
      try {
        handle.releasePointerCapture(e.pointerId);
      } catch {
        // Already released.
      }
      const pos = this.getPos();
      if (pos === undefined || !this.alive) return;
      const { tr } = this.editor.state;
      this.editor.view.dispatch(tr.setNodeMarkup(pos, undefined, { ...this.node.attrs, width: current, height: null }));
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', finish);
    handle.addEventListener('pointercancel', finish);
  };
}
