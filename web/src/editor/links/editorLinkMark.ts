// The link mark with autolinking that looks only at the ranges a change touched.
import { isAllowedUri } from '@tiptap/extension-link';
import { hasKeyName, libraryPluginNames } from '../libraryInternals/pluginKeyNames';
import { LinkMark } from '../markdown/linkTargets';
import { autolink } from './autolinkInRanges';

export const EditorLinkMark = LinkMark.extend({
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
