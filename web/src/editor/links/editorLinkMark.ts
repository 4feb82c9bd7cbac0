// The link mark with autolinking that looks only at the ranges a change touched.
import { markPasteRule } from '@tiptap/core';
import { isAllowedUri } from '@tiptap/extension-link';
import { find } from 'linkifyjs';
import { hasKeyName, libraryPluginNames } from '../libraryInternals/pluginKeyNames';
import { LinkMark } from '../markdown/linkTargets';
import { linkBeforeTagText } from './addressBeforeTagText';
import { autolink } from './autolinkInRanges';

export const EditorLinkMark = LinkMark.extend({
  // Addresses in pasted text become links as the library finds them, each cut before any tag
  // text it ran into (HTML pasted as text).
  addPasteRules() {
    const { protocols, defaultProtocol } = this.options;
    const allowed = (url: string) =>
      this.options.isAllowedUri(url, { defaultValidate: (href) => !!isAllowedUri(href, protocols), protocols, defaultProtocol });
    return [
      markPasteRule({
        type: this.type,
        find: (text) =>
          find(text, { defaultProtocol })
            .filter((link) => link.isLink)
            .map((link) => linkBeforeTagText(link, text, defaultProtocol))
            .filter((link) => link !== null && allowed(link.value) && this.options.shouldAutoLink(link.value))
            .map((link) => ({ text: link!.value, data: { href: link!.href }, index: link!.start })),
        getAttributes: (match) => ({ href: match.data?.href }),
      }),
    ];
  },
  addProseMirrorPlugins() {
    const plugins = this.parent?.() ?? [];
    if (!this.options.autolink) return plugins;
    const { protocols, defaultProtocol } = this.options;
    const inRanges = autolink({
      type: this.type,
      defaultProtocol,
      validate: (url) =>
        this.options.isAllowedUri(url, { defaultValidate: (href) => !!isAllowedUri(href, protocols), protocols, defaultProtocol }),
      shouldAutoLink: this.options.shouldAutoLink,
    });
    return plugins.map((plugin) => (hasKeyName(plugin, libraryPluginNames.autolink) ? inRanges : plugin));
  },
});
