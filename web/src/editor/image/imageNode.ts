import Image from '@tiptap/extension-image';
import { ImageNodeView } from './ImageNodeView';
import { parsePositiveInteger, serializeImage } from '../markdown/imageMarkdown';

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    imageDocumentPath: {
      /** Use `path` to resolve relative image sources; every image view resolves again. */
      setImageDocumentPath: (path: string | null) => ReturnType;
    };
  }
}

/** A view of an image node that can be asked to resolve its source again. */
export interface RefreshableImageView {
  refresh(): void;
}

export interface ImageStorage {
  documentPath: string | null;
  views: Set<RefreshableImageView>;
  serializeImage: typeof serializeImage;
}

/**
 * The image node: inline, with a source, alternative text, title and an
 * optional size. Images with "data:" sources are kept, so a document that
 * embeds one keeps it through reading and writing.
 */
export const ImageNode = Image.extend<{ documentPath: string | null } & Record<string, unknown>, ImageStorage>({
  addOptions() {
    return { ...this.parent!(), inline: true, allowBase64: true, documentPath: null };
  },
  addAttributes() {
    // Text attributes are read as the text they hold (an alt of "1" is no number).
    const text = (name: string) => ({ default: null, parseHTML: (el: HTMLElement) => el.getAttribute(name) });
    return {
      src: text('src'),
      alt: text('alt'),
      title: text('title'),
      width: {
        default: null,
        parseHTML: (el) => parsePositiveInteger(el.getAttribute('width') ?? ''),
      },
      height: {
        default: null,
        parseHTML: (el) => parsePositiveInteger(el.getAttribute('height') ?? ''),
      },
    };
  },
  addStorage() {
    return {
      documentPath: this.options.documentPath ?? null,
      views: new Set<RefreshableImageView>(),
      serializeImage,
      markdown: {
        serialize: serializeImage,
        parse: {},
      },
    } as ImageStorage;
  },
  addNodeView() {
    return ({ node, editor, getPos }) => new ImageNodeView(node, editor, getPos as () => number | undefined, this.storage);
  },
  addCommands() {
    return {
      ...this.parent?.(),
      setImageDocumentPath:
        (path: string | null) =>
        () => {
          if (this.storage.documentPath === path) return true;
          this.storage.documentPath = path;
          for (const view of this.storage.views) view.refresh();
          return true;
        },
    };
  },
});
